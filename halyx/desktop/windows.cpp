/*
 * Turns a window record into a native window and web view that share one label. The label and
 * address are checked first, so a refusal leaves nothing to undo. Then the request is filled, the
 * label registered and the runtime called; the created events go out only if that succeeds.
 */
#include "halyx/desktop/windows.hpp"

#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>

#include "halyx/bridge/content_scheme.hpp"
#include "halyx/bridge/scripts.hpp"
#include "halyx/core/labels.hpp"

namespace halyx::desktop {

// These texts are fixed: pages match on them.
constexpr std::string_view kInvalidLabelText =
    "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
constexpr std::string_view kDataUrlText = "data URLs are not supported without the `webview-data-url` feature.";

Status create_window(const AppHandle& app, const config::WindowConfig& record,
                     std::vector<platform::UserScript> extra_scripts) {
  Manager& m = app.manager();
  if (!is_valid_label(record.label)) return fail(std::string(kInvalidLabelText));
  if (m.windows.contains(record.label)) return fail("a window with label `" + record.label + "` already exists");

  auto url = config::resolve_webview_url(record.url, app.config().build.frontend_dist);
  if (!url) return fail(std::move(url.error()));
  // Boost.URL has no scheme id for data addresses, so `data:text/html,hi` parses as unknown and is
  // told by its name.
  if (auto parsed = boost::urls::parse_uri(*url); parsed && parsed->scheme_id() == boost::urls::scheme::unknown &&
                                                   parsed->scheme() == "data") {
    return fail(std::string(kDataUrlText));
  }

  platform::WindowRequest request;
  request.config = record;
  // `url` is moved from here; later steps read `request.url`.
  request.url = std::move(*url);
  request.scripts = bridge::bootstrap_scripts(
      app, bridge::WebviewScripts{record.label, record.label, record.zoom_hotkeys_enabled, std::move(extra_scripts)});
  request.icon = app.context().default_window_icon;

  // Registered first, so that a request of the new web view finds it.
  m.windows.add(record.label, record.label, bridge::window_origin(request.url));
  if (auto st = m.runtime->create_window(request); !st) {
    // Without this the label would stay taken, and a retry would fail as already existing.
    m.windows.remove(record.label);
    return st;
  }
  // One payload serves both events, for example {"label":"main"}.
  const std::string label_json = boost::json::serialize(boost::json::value{{"label", record.label}});
  (void)app.events().emit_all("halyx://window-created", label_json);
  (void)app.events().emit_all("halyx://webview-created", label_json);
  return {};
}

}  // namespace halyx::desktop
