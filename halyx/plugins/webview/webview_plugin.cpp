// The webview plugin: listing, creating, placing, sizing, zooming, focusing, showing, hiding,
// printing and closing web views; and its page script (window.print through the print command).
#include <boost/json/value.hpp>

#include "halyx/core/bounds.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/window/window_values.hpp"

namespace halyx {
namespace bj = boost::json;

namespace {

// These texts are fixed: pages match on them.
constexpr std::string_view kWebviewNotFound = "webview not found";
// The one answer of create_webview, whatever the page passes.
constexpr std::string_view kCreateWebviewText = "The `create_webview` command requires the `unstable` build option to be enabled";
// Sent when the registry reports Reparent::WebviewWindow; nothing is queued on the main thread in
// that case.
constexpr std::string_view kReparentText = "cannot reparent when using a WebviewWindow";

// The web view a command acts on: absent, null or "" name the calling web view.
Result<std::string> target_webview(const Call& call, const std::optional<std::string>& label) {
  // The calling web view's own label is returned without a lookup, so only a label the page names
  // can give the not-found text here. With label "" the result is call.webview_label; with label
  // "side" the registry must know "side".
  if (!label || label->empty()) return call.webview_label;
  if (!call.app.windows().webview(*label)) return fail(std::string(kWebviewNotFound));
  return *label;
}

Result<platform::Runtime::WebviewBounds> bounds_of(const Call& call, const std::optional<std::string>& label) {
  auto webview = target_webview(call, label);
  if (!webview) return fail(webview.error());
  // The lambda can capture by reference because run hands its answer back before this function
  // returns. The queued lambdas below outlive their command and have to copy.
  return call.app.main().run([&](platform::Runtime& rt) { return rt.webview_bounds(*webview); });
}

// A setter: reads `label` then `value`, queues the change on the main thread, answers null once queued.
template <class T, class Apply>
CommandSpec setter(std::string name, Apply apply) {
  // The names are matched by position to the handler's parameters after the call: "label" fills
  // the optional string, "value" fills T. Changing the order of one means changing the other.
  return command(std::move(name), {"label", "value"},
                 [apply](const Call& call, std::optional<std::string> label, T value) -> Outcome {
                   auto webview = target_webview(call, label);
                   if (!webview) return error_text(webview.error());
                   // This lambda runs after the handler has returned, so it owns copies of the
                   // label and the setter function and takes over the value. The outcome covers
                   // the queueing alone; what apply does later does not reach the page.
                   return outcome(call.app.main().queue([apply, w = *webview, v = std::move(value)](platform::Runtime& rt) {
                     apply(rt, w, v);
                   }));
                 })
      .returns("null")
      .fails_with({kWebviewNotFound});
}

// An action on the web view: queued, answered with null once queued.
CommandSpec action(std::string name, platform::WebviewAction what) {
  // The action is bound when the table is built and copied again into each queued task, so one
  // handler body serves every value of WebviewAction.
  return command(std::move(name), {"label"}, [what](const Call& call, std::optional<std::string> label) -> Outcome {
    auto webview = target_webview(call, label);
    if (!webview) return error_text(webview.error());
    return outcome(call.app.main().queue([what, w = *webview](platform::Runtime& rt) { rt.webview_action(w, what); }));
  })
      .returns("null")
      .fails_with({kWebviewNotFound});
}

// Holds no state of its own: each handler gets the application and the caller's labels from the
// Call, and touches native web views only inside a task given to the main thread. It does not
// override on_initialize, so its configuration entry has no effect.
class WebviewPlugin final : public Plugin {
 public:
  // The table is an argument to the base constructor, evaluated before any part of the object
  // exists. That is why commands is static here; it also hides the base accessor of the same name.
  WebviewPlugin() : Plugin("webview", commands()) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile&) const override {
    // The profile is ignored: every platform gets the same script text.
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
                    // Boost.JSON objects keep insertion order, so the order of these two
                    // assignments is the order the page sees.
                    o["window_label"] = window;
                    o["label"] = label;
                    out.push_back(std::move(o));
                  }
                  return bj::value(std::move(out));
                })
            .returns("WebviewInfo[]"),
        command("webview_position", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  // Position and size are separate commands, each making its own main-thread
                  // request. A page that asks for both may get values from two different moments.
                  auto b = bounds_of(call, label);
                  if (!b) return error_text(b.error());
                  // A braced list whose elements are all pairs starting with a string becomes a
                  // JSON object, not an array of arrays.
                  return bj::value{{"x", b->position.x}, {"y", b->position.y}};
                })
            .returns("PhysicalPosition")
            .fails_with({kWebviewNotFound}),
        command("webview_size", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto b = bounds_of(call, label);
                  if (!b) return error_text(b.error());
                  return bj::value{{"width", b->size.width}, {"height", b->size.height}};
                })
            .returns("PhysicalSize")
            .fails_with({kWebviewNotFound}),
        // Refused unless above 0; kept within what a browser offers.
        command("set_webview_zoom", {"label", "value"},
                [](const Call& call, std::optional<std::string> label, double value) -> Outcome {
                  // The value is checked before the label. With value 0 and an unknown label, the
                  // page gets the invalid-zoom text, not the not-found one.
                  auto zoom = bounds::zoom(value);
                  if (!zoom) return error_text(zoom.error());
                  auto webview = target_webview(call, label);
                  if (!webview) return error_text(webview.error());
                  // Queues the result of bounds::zoom, not the raw argument, so a value outside
                  // the allowed range reaches the runtime already limited.
                  return outcome(call.app.main().queue(
                      [w = *webview, z = *zoom](platform::Runtime& rt) { rt.set_webview_zoom(w, z); }));
                })
            .returns("null")
            .fails_with({bounds::kInvalidZoom, kWebviewNotFound}),
        setter<platform::PositionValue>(
            "set_webview_position", [](platform::Runtime& rt, const std::string& w, const platform::PositionValue& p) {
              rt.set_webview_position(w, p);
            }),
        setter<platform::SizeValue>("set_webview_size",
                                    [](platform::Runtime& rt, const std::string& w, const platform::SizeValue& size) {
                                      rt.set_webview_size(w, size);
                                    }),
        setter<bool>("set_webview_auto_resize",
                     [](platform::Runtime& rt, const std::string& w, bool on) { rt.set_webview_auto_resize(w, on); }),
        setter<std::optional<config::Color>>(
            "set_webview_background_color",
            [](platform::Runtime& rt, const std::string& w, const std::optional<config::Color>& color) {
              // An empty optional is passed on rather than skipped, so the runtime is told that no
              // colour is wanted.
              rt.set_webview_background(w, color);
            }),
        action("set_webview_focus", platform::WebviewAction::Focus),
        action("webview_show", platform::WebviewAction::Show),
        action("webview_hide", platform::WebviewAction::Hide),
        action("print", platform::WebviewAction::Print),
        action("clear_all_browsing_data", platform::WebviewAction::ClearBrowsingData),
        // Gone from the records (and from get_all_webviews) before the main thread closes it.
        command("webview_close", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto webview = target_webview(call, label);
                  if (!webview) return error_text(webview.error());
                  // Done on the calling thread, ahead of the queued close. Once "side" is gone
                  // from the records, a command that names "side" gets the not-found text even
                  // while the native view is still waiting to be closed.
                  call.app.windows().remove_webview(*webview);
                  // Events, channel data and menu channels are each kept by label in a separate
                  // place, so each must be told. A new store of per-web-view state needs its own
                  // line here.
                  call.app.events().forget_webview(*webview);
                  call.app.channel_data().drop(*webview);
                  call.app.menu_channels().forget(*webview);
                  return outcome(call.app.main().queue([w = *webview](platform::Runtime& rt) {
                    rt.webview_action(w, platform::WebviewAction::Close);
                  }));
                })
            .returns("null")
            .fails_with({kWebviewNotFound}),
        // Only between windows that are not web view windows; a label that names no window moves nothing.
        command("reparent", {"label", "window"},
                [](const Call& call, std::optional<std::string> label, std::string window) -> Outcome {
                  auto webview = target_webview(call, label);
                  if (!webview) return error_text(webview.error());
                  // The registry decides and records the move first; the native view follows only
                  // when it answers Moved. The two refusals return from inside the switch, so they
                  // never reach the queue.
                  switch (call.app.windows().reparent(*webview, window)) {
                    // Success with null, not an error: the page cannot tell this from a completed
                    // move.
                    case WindowRegistry::Reparent::NoSuchWindow: return bj::value(nullptr);
                    case WindowRegistry::Reparent::WebviewWindow: return error_text(kReparentText);
                    case WindowRegistry::Reparent::Moved: break;
                  }
                  return outcome(call.app.main().queue(
                      [w = *webview, window](platform::Runtime& rt) { rt.reparent_webview(w, window); }));
                })
            .returns("null")
            .fails_with({kWebviewNotFound, kReparentText}),
        // A window with its web view, exactly as a configured window is opened.
        command("create_webview_window", {"options"},
                [](const Call& call, config::WindowConfig options) -> Outcome {
                  // Uses run rather than queue so that creation errors reach the page. The options
                  // may be captured by reference for the same reason: the handler waits for the
                  // answer.
                  return outcome(call.app.main().run(
                      [&](platform::Runtime&) { return call.app.window_factory().create(options); }));
                })
            .returns("null")
            .fails_with(kWebviewWindowCreationErrors),
        // Reads no arguments and creates nothing.
        raw_command("create_webview",
                    [](Call& call) { call.reply->resolve(bridge::Reply::err_text(kCreateWebviewText)); })
            .returns("never")
            .fails_with({kCreateWebviewText}),
    });
  }
};

}  // namespace

// Building the plugin fills its command table; setup is left to the store's initialize.
std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<WebviewPlugin>(); }

}  // namespace halyx
