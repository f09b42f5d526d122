#include "halyx/bridge/transports.hpp"

#include "halyx/bridge/ipc_message.hpp"
#include "halyx/bridge/ipc_scheme.hpp"

namespace halyx::bridge {

void install_bridge(platform::Runtime& runtime, const BridgeWiring& w) {
  const BridgeWiring* wiring = &w;

  runtime.register_scheme("ipc", [wiring](const std::string& label, platform::HttpRequest request,
                                          std::shared_ptr<platform::SchemeResponder> responder) {
    auto read = read_ipc_request(std::move(request), wiring->webviews.has_webview(label));
    if (!read) {
      responder->respond(std::move(read.error()));
      return;
    }
    auto reply = std::make_shared<ReplyPath>(
        read->cmd, [responder](Reply r) { responder->respond(ipc_reply_response(std::move(r))); });
    wiring->router.route(label, std::move(*read), std::move(reply));
  });

  runtime.set_message_handler([wiring](const std::string& label, const std::string& page_url, std::string text) {
    if (!wiring->webviews.has_webview(label)) return;
    auto read = read_ipc_message(text, page_url);
    if (!read) {
      wiring->scripts.evaluate_script(label, console_error_script(read.error()));
      return;
    }
    ScriptSink* sink = &wiring->scripts;
    auto reply = std::make_shared<ReplyPath>(read->cmd, [sink, label, callback = read->callback, error = read->error](Reply r) {
      sink->evaluate_script(label, reply_script(callback, error, r));
    });
    wiring->router.route(label, std::move(*read), std::move(reply));
  });

  runtime.register_scheme("halyx", [wiring](const std::string& label, platform::HttpRequest request,
                                            std::shared_ptr<platform::SchemeResponder> responder) {
    const std::string origin = wiring->webviews.find_webview(label).value_or(WebviewPlace{}).origin;
    const Assets* assets = &wiring->assets;
    wiring->spawn([assets, url = std::move(request.url), origin, responder] {
      responder->respond(content_response(url, *assets, origin));
    });
  });
}

}  // namespace halyx::bridge
