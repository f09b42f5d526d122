#include "halyx/bridge/transports.hpp"

#include "halyx/app/manager.hpp"
#include "halyx/bridge/content_scheme.hpp"
#include "halyx/bridge/ipc_message.hpp"
#include "halyx/bridge/ipc_scheme.hpp"
#include "halyx/bridge/routing.hpp"

namespace halyx::bridge {

void install_bridge(const AppHandle& app) {
  platform::Runtime& runtime = *app.manager().runtime;

  runtime.register_scheme("ipc", [app](const std::string& label, platform::HttpRequest request,
                                       std::shared_ptr<platform::SchemeResponder> responder) {
    auto read = read_ipc_request(std::move(request), app.manager().windows.webview(label).has_value());
    if (!read) {
      responder->respond(std::move(read.error()));
      return;
    }
    auto reply = std::make_shared<ReplyPath>(
        read->cmd, [responder](Reply r) { responder->respond(ipc_reply_response(std::move(r))); });
    route(app, label, std::move(*read), std::move(reply));
  });

  runtime.set_message_handler([app](const std::string& label, const std::string& page_url, std::string text) {
    if (!app.manager().windows.webview(label)) return;
    auto read = read_ipc_message(text, page_url);
    if (!read) {
      app.evaluate_script(label, console_error_script(read.error()));
      return;
    }
    const InvokeRequest ids{read->cmd, read->callback, read->error, {}, {}, {}, {}};
    auto reply = std::make_shared<ReplyPath>(read->cmd, [app, label, ids](Reply r) {
      app.evaluate_script(label, reply_script(ids, r));
    });
    route(app, label, std::move(*read), std::move(reply));
  });

  runtime.register_scheme("halyx", [app](const std::string& label, platform::HttpRequest request,
                                         std::shared_ptr<platform::SchemeResponder> responder) {
    const std::string origin = app.manager().windows.webview(label).value_or(WebviewInfo{}).origin;
    app.spawn([app, url = std::move(request.url), origin, responder] {
      responder->respond(content_response(url, app.context().assets, origin));
    });
  });
}

}  // namespace halyx::bridge
