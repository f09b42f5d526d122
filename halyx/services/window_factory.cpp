/*
 * Turns a window record into an open native window, with or without a web view. Both ways run the
 * same steps in order: check, register the label, create the window through the platform runtime,
 * announce it to all listeners. The first failure ends the sequence and is returned. A failed
 * native creation also withdraws the registration, so no event goes out for a window that was not
 * created.
 */
#include "halyx/services/window_factory.hpp"

#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>

#include "halyx/bridge/content_scheme.hpp"
#include "halyx/core/labels.hpp"
#include "halyx/services/event_bus.hpp"
#include "halyx/services/main_thread.hpp"
#include "halyx/services/window_registry.hpp"

namespace halyx {


Result<platform::Runtime*> WindowFactory::check(const config::WindowConfig& record, bool with_webview) const {
  platform::Runtime* runtime = main_.runtime();
  if (!runtime) return fail(std::string(kMainThreadUnreachable));
  if (!is_valid_label(record.label)) return fail(std::string(kInvalidLabelText));
  if (windows_.contains(record.label)) return fail("a window with label `" + record.label + "` already exists");
  // The limit counts windows already registered: with a limit of 3 and 3 open, the fourth is
  // refused.
  if (const std::size_t most = context_.config.limits.windows; windows_.labels().size() >= most) {
    return fail("the application opens at most " + std::to_string(most) + " windows at once");
  }
  // Windows and web views are looked up separately, since a web view's label can be in use while
  // no window has it.
  if (with_webview && windows_.webview(record.label)) {
    return fail("a webview with label `" + record.label + "` already exists");
  }
  return runtime;
}

void WindowFactory::announce(const std::string& label, bool with_webview) {
  // Serializing escapes the label and gives the payload {"label":"main"} for a window named main.
  // A failed emit is ignored because the window already exists.
  const std::string label_json = boost::json::serialize(boost::json::value{{"label", label}});
  (void)events_.emit_all("halyx://window-created", label_json);
  if (with_webview) (void)events_.emit_all("halyx://webview-created", label_json);
}

Status WindowFactory::create(const config::WindowConfig& record, std::vector<platform::UserScript> extra_scripts) {
  auto runtime = check(record, true);
  if (!runtime) return fail(std::move(runtime.error()));

  auto url = config::resolve_webview_url(record.url, context_.config.build.web_address);
  if (!url) return fail(std::move(url.error()));
  // Boost.URL has no constant for the data scheme and reports it as unknown, so the scheme's text
  // has to be compared.
  if (auto parsed = boost::urls::parse_uri(*url); parsed && parsed->scheme_id() == boost::urls::scheme::unknown &&
                                                   parsed->scheme() == "data") {
    return fail(std::string(kDataUrlText));
  }

  platform::WindowRequest request;
  request.config = record;
  request.icon = context_.default_window_icon;
  request.webview = platform::WebviewContent{
      *url, bridge::bootstrap_scripts(bootstrap_, bridge::WebviewScripts{record.label, record.label,
                                                                         record.zoom_hotkeys_enabled,
                                                                         std::move(extra_scripts)})};

  // Registered first, so that a request of the new web view finds it.
  if (!windows_.add(record.label, record.label, bridge::window_origin(*url))) {
    // The registry's lock was released after check(), so add() tests the label again in the same
    // locked step that inserts it.
    return fail("a window with label `" + record.label + "` already exists");
  }
  if (auto st = (*runtime)->create_window(request); !st) {
    // Frees the label, so a later attempt can use it again.
    windows_.remove(record.label);
    return st;
  }
  announce(record.label, true);
  return {};
}

Status WindowFactory::create_window_only(const config::WindowConfig& record) {
  auto runtime = check(record, false);
  if (!runtime) return fail(std::move(runtime.error()));
  // request.webview stays unset, which is what sets this request apart from the one in create().
  platform::WindowRequest request;
  request.config = record;
  request.icon = context_.default_window_icon;
  if (!windows_.add_window(record.label)) return fail("a window with label `" + record.label + "` already exists");
  if (auto st = (*runtime)->create_window(request); !st) {
    windows_.remove(record.label);
    return st;
  }
  announce(record.label, false);
  return {};
}

}  // namespace halyx
