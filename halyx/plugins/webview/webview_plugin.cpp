// The webview plugin: listing web views, their place and size, the zoom; and its page script
// (window.print through the native print command).
#include <boost/json/value.hpp>

#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"

namespace halyx {
namespace bj = boost::json;

namespace {

// These texts are fixed: pages match on them.
constexpr std::string_view kWebviewNotFound = "webview not found";
constexpr std::string_view kCreateWebviewText = "The `create_webview` command requires the `unstable` build option to be enabled";

// The web view a command acts on: absent, null or "" name the calling web view.
Result<std::string> target_webview(const Call& call, const std::optional<std::string>& label) {
  if (!label || label->empty()) return call.webview_label;
  if (!call.app.windows().webview(*label)) return fail(std::string(kWebviewNotFound));
  return *label;
}

Result<platform::Runtime::WebviewBounds> bounds_of(const Call& call, const std::optional<std::string>& label) {
  auto webview = target_webview(call, label);
  if (!webview) return fail(webview.error());
  return call.app.main().run([&](platform::Runtime& rt) { return rt.webview_bounds(*webview); });
}

class WebviewPlugin final : public Plugin {
 public:
  WebviewPlugin() : Plugin("webview", commands()) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile&) const override {
    return platform::UserScript{std::string(scripts::source("webview_print")), true};
  }

 private:
  static CommandTable commands() {
    return CommandTable({
        // Keys in this order: window_label, label.
        command("get_all_webviews",
                [](const Call& call) -> Outcome {
                  bj::array out;
                  for (const auto& [window, label] : call.app.windows().webview_list()) {
                    bj::object o;
                    o["window_label"] = window;
                    o["label"] = label;
                    out.push_back(std::move(o));
                  }
                  return bj::value(std::move(out));
                }),
        command("webview_position", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto b = bounds_of(call, label);
                  if (!b) return error_text(b.error());
                  return bj::value{{"x", b->position.x}, {"y", b->position.y}};
                }),
        command("webview_size", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto b = bounds_of(call, label);
                  if (!b) return error_text(b.error());
                  return bj::value{{"width", b->size.width}, {"height", b->size.height}};
                }),
        command("set_webview_zoom", {"label", "value"},
                [](const Call& call, std::optional<std::string> label, double zoom) -> Outcome {
                  auto webview = target_webview(call, label);
                  if (!webview) return error_text(webview.error());
                  return outcome(call.app.main().queue(
                      [w = *webview, zoom](platform::Runtime& rt) { rt.set_webview_zoom(w, zoom); }));
                }),
        // Reads no arguments and creates nothing.
        raw_command("create_webview",
                    [](Call& call) { call.reply->resolve(bridge::Reply::err_text(kCreateWebviewText)); }),
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<WebviewPlugin>(); }

}  // namespace halyx
