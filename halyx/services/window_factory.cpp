#include "halyx/services/window_factory.hpp"

#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>

#include "halyx/bridge/content_scheme.hpp"
#include "halyx/core/labels.hpp"
#include "halyx/services/event_bus.hpp"
#include "halyx/services/main_thread.hpp"
#include "halyx/services/window_registry.hpp"

namespace halyx {

// These texts are fixed: pages match on them.
constexpr std::string_view kInvalidLabelText =
    "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
constexpr std::string_view kDataUrlText = "data URLs are not supported without the `webview-data-url` feature.";

Status WindowFactory::create(const config::WindowConfig& record, std::vector<platform::UserScript> extra_scripts) {
  platform::Runtime* runtime = main_.runtime();
  if (!runtime) return fail(std::string(kMainThreadUnreachable));
  if (!is_valid_label(record.label)) return fail(std::string(kInvalidLabelText));
  if (windows_.contains(record.label)) return fail("a window with label `" + record.label + "` already exists");

  auto url = config::resolve_webview_url(record.url, context_.config.build.web_address);
  if (!url) return fail(std::move(url.error()));
  if (auto parsed = boost::urls::parse_uri(*url); parsed && parsed->scheme_id() == boost::urls::scheme::unknown &&
                                                   parsed->scheme() == "data") {
    return fail(std::string(kDataUrlText));
  }

  platform::WindowRequest request;
  request.config = record;
  request.url = std::move(*url);
  request.scripts = bridge::bootstrap_scripts(
      bootstrap_, bridge::WebviewScripts{record.label, record.label, record.zoom_hotkeys_enabled, std::move(extra_scripts)});
  request.icon = context_.default_window_icon;

  // Registered first, so that a request of the new web view finds it.
  windows_.add(record.label, record.label, bridge::window_origin(request.url));
  if (auto st = runtime->create_window(request); !st) {
    windows_.remove(record.label);
    return st;
  }
  const std::string label_json = boost::json::serialize(boost::json::value{{"label", record.label}});
  (void)events_.emit_all("halyx://window-created", label_json);
  (void)events_.emit_all("halyx://webview-created", label_json);
  return {};
}

}  // namespace halyx
