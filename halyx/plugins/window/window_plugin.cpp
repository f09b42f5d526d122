// The window plugin: querying and controlling native windows, and the drag-region page script.
#include <boost/json/value.hpp>

#include "halyx/core/js.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/image/image_value.hpp"
#include "halyx/plugins/window/window_values.hpp"

namespace halyx {
namespace bj = boost::json;

namespace {

using platform::MonitorInfo;
using platform::WindowState;

// These texts are fixed: pages match on them.
constexpr std::string_view kWindowNotFound = "window not found";

// The window a command acts on: absent, null or "" name the calling window; any other label must
// name an open window.
Result<std::string> target_window(const Call& call, const std::optional<std::string>& label) {
  // No lookup is made for the calling window. With label "" the result is call.window_label; with
  // label "main" the registry must contain "main". A caller's own label can therefore still fail
  // later, when the main thread looks for the window.
  if (!label || label->empty()) return call.window_label;
  if (!call.app.windows().contains(*label)) return fail(std::string(kWindowNotFound));
  return *label;
}

// The braces build an object, since each element is a pair starting with a string. The same two
// helpers serve the plain getters and the monitor record, so a renamed key changes both.
bj::value physical_size(const platform::PhysicalSize& s) { return bj::value{{"width", s.width}, {"height", s.height}}; }
bj::value physical_position(const platform::PhysicalPosition& p) { return bj::value{{"x", p.x}, {"y", p.y}}; }

// The monitor record: name, size, position, workArea, scaleFactor, in this order.
bj::value monitor_record(const std::optional<MonitorInfo>& m) {
  // No display becomes JSON null, the second half of the "Monitor | null" type that the monitor
  // commands declare.
  if (!m) return nullptr;
  bj::object o;
  // The key is written even for a display without a name, so a page can rely on it being there and
  // test for null.
  o["name"] = m->name ? bj::value(*m->name) : bj::value(nullptr);
  o["size"] = physical_size(m->size);
  o["position"] = physical_position(m->position);
  // Inside workArea the position comes before the size, the reverse of the outer record.
  // Boost.JSON keeps insertion order, so the difference is visible to the page.
  o["workArea"] = bj::object{{"position", physical_position(m->work_position)}, {"size", physical_size(m->work_size)}};
  o["scaleFactor"] = m->scale_factor;
  return o;
}

// A display or none: both are answers (an optional answer from the main thread would mean that the
// target vanished).
struct MonitorAnswer {
  // An empty value here means that the query ran and found no display; it travels inside a
  // successful answer and ends as null in monitor_record.
  std::optional<MonitorInfo> monitor;
};

// The window's state, read on the main thread in one request.
Result<WindowState> state_of(const Call& call, const std::optional<std::string>& label) {
  // The label is checked on the calling thread before any request is made, so an unknown one costs
  // no trip to the main thread.
  auto window = target_window(call, label);
  if (!window) return fail(window.error());
  // An error from the main thread comes back in the same Result as an unknown label, so a getter
  // needs one test for both. The reference to window holds because the answer is awaited here.
  return call.app.main().run([&](platform::Runtime& rt) { return rt.window_state(*window); });
}

// For sizes and positions these two plain overloads win over the template below, as a non-template
// is preferred on an equal match. Another structured field type needs its own overload here and
// its own branch in answer_type.
bj::value answer_value(const platform::PhysicalSize& s) { return physical_size(s); }
bj::value answer_value(const platform::PhysicalPosition& p) { return physical_position(p); }
template <class T>
bj::value answer_value(const T& v) {
  // Reached by the simple types. The value keeps its kind: a bool becomes a JSON boolean, a double
  // a number, a string a string.
  return bj::value(v);
}

// The page API's name of a getter's answer.
template <class T>
std::string answer_type() {
  // bool has to be tested first, because it also counts as arithmetic: is_fullscreen would
  // otherwise be declared as "number". The final assertion depends on T, so it fires only for a
  // type that no branch covers, and such a getter does not compile.
  if constexpr (std::is_same_v<T, bool>) return "boolean";
  else if constexpr (std::is_arithmetic_v<T>) return "number";
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, platform::PhysicalSize>) return "PhysicalSize";
  else if constexpr (std::is_same_v<T, platform::PhysicalPosition>) return "PhysicalPosition";
  else static_assert(sizeof(T) == 0, "a getter's answer needs its page type");
}

// A getter that answers one field of the window's state.
template <class Field>
CommandSpec state_getter(std::string name, Field field) {
  using T = std::decay_t<std::invoke_result_t<Field&, const WindowState&>>;
  // T is the field function's return type without reference or const, and serves only to choose
  // the declared page type. Adding a getter takes a name and a lambda; for is_visible, the bool
  // member gives "boolean" with nothing else to write.
  return command(std::move(name), {"label"},
                 [field](const Call& call, std::optional<std::string> label) -> Outcome {
                   auto state = state_of(call, label);
                   if (!state) return error_text(state.error());
                   // The state is a local snapshot taken by state_of. The field lambdas return by
                   // value, so the answer does not refer back to it.
                   return answer_value(field(*state));
                 })
      .returns(answer_type<T>())
      .fails_with({kWindowNotFound});
}

// A getter of a display.
template <class Query>
CommandSpec monitor_getter(std::string name, Query query) {
  // The query receives the window's label but may ignore it, as primary_monitor does. The label is
  // checked either way, so an unknown window is an error even when the display does not depend on
  // it.
  return command(std::move(name), {"label"}, [query](const Call& call, std::optional<std::string> label) -> Outcome {
    auto window = target_window(call, label);
    if (!window) return error_text(window.error());
    // Two failures are kept apart here: a failed request gives an error in answer, while a query
    // that finds no display gives a successful answer holding an empty monitor.
    auto answer = call.app.main().run([&](platform::Runtime& rt) { return MonitorAnswer{query(rt, *window)}; });
    if (!answer) return error_text(answer.error());
    return monitor_record(answer->monitor);
  })
      .returns("Monitor | null")
      .fails_with({kWindowNotFound});
}

// A setter: reads `label` then `value`, queues the change on the main thread and answers null once
// it is queued.
template <class T, class Apply>
CommandSpec setter(std::string name, Apply apply) {
  // T sets how "value" is read. An optional T accepts a missing value and hands it to apply, which
  // decides what that means; a plain T requires one.
  return command(std::move(name), {"label", "value"},
                 [apply](const Call& call, std::optional<std::string> label, T value) -> Outcome {
                   auto window = target_window(call, label);
                   if (!window) return error_text(window.error());
                   // The task outlives this handler, so the label and function are copied and the
                   // value is moved in. References to window or value would dangle by the time the
                   // main thread runs it. The page gets its null before the change is made.
                   return outcome(call.app.main().queue([apply, w = *window, v = std::move(value)](platform::Runtime& rt) {
                     apply(rt, w, v);
                   }));
                 })
      .returns("null")
      .fails_with({kWindowNotFound});
}

CommandSpec flag_setter(std::string name, platform::WindowFlag flag) {
  // Builds on setter<bool>, so the label check, the queueing and the declared errors are shared.
  // The flag is captured by value because the lambda lives as long as the command table.
  return setter<bool>(std::move(name),
                      [flag](platform::Runtime& rt, const std::string& w, bool on) { rt.set_window_flag(w, flag, on); });
}

// A setter whose effect the desktop does not have: it reads and checks its arguments, answers null.
template <class T>
CommandSpec checked_only(std::string name) {
  // The unnamed T parameter is what makes the value be read: it is part of the handler's
  // signature, so an argument of the wrong form is refused although the body never uses it.
  // Dropping the parameter would drop that check.
  return command(std::move(name), {"label", "value"}, [](const Call& call, std::optional<std::string> label, T) -> Outcome {
    // Only the error is of interest here. A known label leads straight to null, with no request to
    // the main thread.
    if (auto window = target_window(call, label); !window) return error_text(window.error());
    return bj::value(nullptr);
  })
      .returns("null")
      .fails_with({kWindowNotFound});
}

// An action on the window: queued, answered with null once queued.
CommandSpec action(std::string name, platform::WindowAction what) {
  return command(std::move(name), {"label"}, [what](const Call& call, std::optional<std::string> label) -> Outcome {
    auto window = target_window(call, label);
    if (!window) return error_text(window.error());
    // The label is copied because the task runs later. The window may be closed in between, and
    // the page, already answered, is not told.
    return outcome(call.app.main().queue([what, w = *window](platform::Runtime& rt) { rt.window_action(w, what); }));
  })
      .returns("null")
      .fails_with({kWindowNotFound});
}

// Keeps no state between calls: handlers take the application and the calling labels from the
// Call, and reach native windows only through tasks for the main thread. on_initialize is not
// overridden, so a configuration entry for this plugin is not read.
class WindowPlugin final : public Plugin {
 public:
  // commands is static because it runs while the base constructor's arguments are evaluated,
  // before the object exists.
  WindowPlugin() : Plugin("window", commands()) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile& p) const override {
    // The system name is turned into a JSON string and then rendered as a JavaScript value, so it
    // enters the script as a complete value rather than bare text. This is the one script of the
    // two that depends on the platform profile.
    return platform::UserScript{
        scripts::render(scripts::source("drag_region"), {{"__TEMPLATE_os_name__", js::value(bj::string(p.os_name))}}),
        true};
  }

 private:
  static CommandTable commands() {
    using S = const WindowState&;
    // Two kinds of command share this table. Getters use run and wait for the main thread's
    // answer; setters and actions use queue and answer once the task is accepted. A null from a
    // setter therefore does not say that the window has already changed.
    return CommandTable({
        state_getter("scale_factor", [](S s) { return s.scale_factor; }),
        state_getter("inner_position", [](S s) { return s.inner_position; }),
        state_getter("outer_position", [](S s) { return s.outer_position; }),
        state_getter("inner_size", [](S s) { return s.inner_size; }),
        state_getter("outer_size", [](S s) { return s.outer_size; }),
        state_getter("is_fullscreen", [](S s) { return s.fullscreen; }),
        state_getter("is_minimized", [](S s) { return s.minimized; }),
        state_getter("is_maximized", [](S s) { return s.maximized; }),
        state_getter("is_focused", [](S s) { return s.focused; }),
        state_getter("is_decorated", [](S s) { return s.decorated; }),
        state_getter("is_resizable", [](S s) { return s.resizable; }),
        state_getter("is_maximizable", [](S s) { return s.maximizable; }),
        state_getter("is_minimizable", [](S s) { return s.minimizable; }),
        state_getter("is_closable", [](S s) { return s.closable; }),
        state_getter("is_visible", [](S s) { return s.visible; }),
        state_getter("is_enabled", [](S s) { return s.enabled; }),
        state_getter("is_always_on_top", [](S s) { return s.always_on_top; }),
        state_getter("title", [](S s) { return s.title; }),
        state_getter("theme", [](S s) { return std::string(s.theme == config::Theme::Dark ? "dark" : "light"); })
            .returns("Theme"),
        monitor_getter("current_monitor", [](platform::Runtime& rt, const std::string& w) { return rt.window_monitor(w); }),
        monitor_getter("primary_monitor", [](platform::Runtime& rt, const std::string&) { return rt.primary_monitor(); }),
        command("monitor_from_point", {"label", "x", "y"},
                [](const Call& call, std::optional<std::string> label, double x, double y) -> Outcome {
                  // The window is checked but plays no part in the query: the point alone picks
                  // the display. An unknown label still fails the command.
                  if (auto window = target_window(call, label); !window) return error_text(window.error());
                  auto answer =
                      call.app.main().run([&](platform::Runtime& rt) { return MonitorAnswer{rt.monitor_at(x, y)}; });
                  // Reached when the request itself failed. A point that lies on no display passes
                  // this test and is answered with null below.
                  if (!answer) return error_text(answer.error());
                  return monitor_record(answer->monitor);
                })
            .returns("Monitor | null")
            .fails_with({kWindowNotFound}),
        command("available_monitors", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  // The label is only validated; the list is the same whichever window is named.
                  if (auto window = target_window(call, label); !window) return error_text(window.error());
                  auto monitors = call.app.main().run([](platform::Runtime& rt) { return rt.monitors(); });
                  if (!monitors) return error_text(monitors.error());
                  bj::array out;
                  // Each entry converts to a filled optional for monitor_record, so the array
                  // holds no nulls. With no displays the answer is an empty array.
                  for (const auto& m : *monitors) out.push_back(monitor_record(m));
                  return bj::value(std::move(out));
                })
            .returns("Monitor[]")
            .fails_with({kWindowNotFound}),
        command("cursor_position", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  // As with the displays, the label is checked and then left out of the query,
                  // which concerns the pointer and not a window.
                  if (auto window = target_window(call, label); !window) return error_text(window.error());
                  auto at = call.app.main().run([](platform::Runtime& rt) { return rt.cursor_position(); });
                  if (!at) return error_text(at.error());
                  // The answer is a pair, so the mapping is by place: first is x, second is y.
                  return bj::value{{"x", at->first}, {"y", at->second}};
                })
            .returns("PhysicalPosition")
            .fails_with({kWindowNotFound}),
        command("get_all_windows",
                [](const Call& call) -> Outcome { return bj::value_from(call.app.windows().labels()); })
            .returns("string[]"),
        // A window without a web view, built from a window record as a configured window is.
        command("create", {"options"},
                [](const Call& call, config::WindowConfig options) -> Outcome {
                  // The runtime argument is unused; the lambda exists to bring the factory call
                  // onto the main thread. run waits for the result, so creation errors reach the
                  // page and the options can be captured by reference.
                  return outcome(call.app.main().run([&](platform::Runtime&) {
                    return call.app.window_factory().create_window_only(options);
                  }));
                })
            .returns("null")
            .fails_with(kWindowCreationErrors),
        setter<std::string>("set_title", [](platform::Runtime& rt, const std::string& w, const std::string& title) {
          rt.set_window_title(w, title);
        }),
        setter<platform::SizeValue>("set_size", [](platform::Runtime& rt, const std::string& w,
                                                    const platform::SizeValue& size) { rt.set_window_size(w, size); }),
        setter<std::optional<platform::SizeValue>>(
            "set_min_size", [](platform::Runtime& rt, const std::string& w, const std::optional<platform::SizeValue>& s) {
              // The bool selects the limit: false for the minimum, true for the maximum. A null
              // value calls set_window_size_limit(w, false, nullopt), leaving the maximum out of
              // the request.
              rt.set_window_size_limit(w, false, s);
            }),
        setter<std::optional<platform::SizeValue>>(
            "set_max_size", [](platform::Runtime& rt, const std::string& w, const std::optional<platform::SizeValue>& s) {
              // The same call with true, so only the maximum is addressed. Swapping the two flags
              // would compile and silently exchange the commands.
              rt.set_window_size_limit(w, true, s);
            }),
        setter<platform::SizeConstraints>(
            "set_size_constraints", [](platform::Runtime& rt, const std::string& w, const platform::SizeConstraints& c) {
              rt.set_window_size_constraints(w, c);
            }),
        setter<platform::PositionValue>("set_position",
                                        [](platform::Runtime& rt, const std::string& w, const platform::PositionValue& p) {
                                          rt.set_window_position(w, p);
                                        }),
        flag_setter("set_resizable", platform::WindowFlag::Resizable),
        flag_setter("set_decorations", platform::WindowFlag::Decorations),
        flag_setter("set_always_on_top", platform::WindowFlag::AlwaysOnTop),
        flag_setter("set_always_on_bottom", platform::WindowFlag::AlwaysOnBottom),
        flag_setter("set_fullscreen", platform::WindowFlag::Fullscreen),
        flag_setter("set_focusable", platform::WindowFlag::Focusable),
        flag_setter("set_skip_taskbar", platform::WindowFlag::SkipTaskbar),
        flag_setter("set_visible_on_all_workspaces", platform::WindowFlag::VisibleOnAllWorkspaces),
        flag_setter("set_closable", platform::WindowFlag::Closable),
        flag_setter("set_maximizable", platform::WindowFlag::Maximizable),
        flag_setter("set_minimizable", platform::WindowFlag::Minimizable),
        setter<bool>("set_enabled",
                     [](platform::Runtime& rt, const std::string& w, bool on) { rt.set_window_enabled(w, on); }),
        setter<platform::PositionValue>("set_cursor_position",
                                        [](platform::Runtime& rt, const std::string& w, const platform::PositionValue& p) {
                                          rt.set_cursor_position(w, p);
                                        }),
        // GTK keeps one appearance for the whole application: a window's theme is the application's.
        setter<std::optional<window_values::ThemeName>>(
            "set_theme", [](platform::Runtime& rt, const std::string&, const std::optional<window_values::ThemeName>& t) {
              // The label is checked by setter and then ignored: a theme set through one window
              // applies to the others too. Null becomes nullopt, which asks for no particular
              // theme rather than light or dark.
              rt.set_application_theme(t ? std::optional<config::Theme>(t->theme) : std::nullopt);
            }),
        // Null requests nothing.
        setter<std::optional<window_values::Attention>>(
            "request_user_attention",
            [](platform::Runtime& rt, const std::string& w, const std::optional<window_values::Attention>& a) {
              // With null the label is still checked and a task still queued, but that task does
              // nothing, so a request made earlier is not withdrawn.
              if (a) rt.request_window_attention(w, a->critical);
            }),
        // The image is read (and checked) in the caller's resource table before anything is queued.
        command("set_icon", {"label", "value"},
                [](const Call& call, std::optional<std::string> label, ImageValue value) -> Outcome {
                  auto window = target_window(call, label);
                  if (!window) return error_text(window.error());
                  // The table is that of the web view making the call, even when label names
                  // another window. A resource id held by the target window's own web view is not
                  // looked up there.
                  auto image = to_image(value, *webview_resources(call));
                  if (!image) return error_text(image.error());
                  // Checked before queueing because this is the last point where a bad icon can be
                  // reported; after that the page has its answer.
                  if (auto valid = validate_icon(*image); !valid) return error_text(valid.error());
                  // The image is moved into the task to avoid copying its pixels, so image must
                  // not be used after this.
                  return outcome(call.app.main().queue(
                      [w = *window, icon = std::move(*image)](platform::Runtime& rt) { rt.set_window_icon(w, icon); }));
                })
            .returns("null")
            .fails_with({kWindowNotFound})
            .fails_with(kImageReadErrors)
            .fails_with(kIconErrors),
        setter<window_values::CursorIcon>(
            "set_cursor_icon", [](platform::Runtime& rt, const std::string& w, const window_values::CursorIcon& icon) {
              // Only the CSS name travels to the runtime; reading the page's value into a known
              // cursor happens earlier, when the argument becomes a CursorIcon.
              rt.set_window_cursor(w, icon.css_name);
            }),
        setter<bool>("set_cursor_visible",
                     [](platform::Runtime& rt, const std::string& w, bool on) { rt.set_cursor_visible(w, on); }),
        setter<bool>("set_ignore_cursor_events",
                     [](platform::Runtime& rt, const std::string& w, bool on) { rt.set_ignore_cursor_events(w, on); }),
        setter<std::optional<config::Color>>(
            "set_background_color", [](platform::Runtime& rt, const std::string& w, const std::optional<config::Color>& c) {
              rt.set_window_background(w, c);
            }),
        // The desktop has no separate full-screen kind: the ordinary one.
        flag_setter("set_simple_fullscreen", platform::WindowFlag::Fullscreen),
        setter<window_values::ResizeDirection>(
            "start_resize_dragging", [](platform::Runtime& rt, const std::string& w, window_values::ResizeDirection d) {
              // The enumerator's number is what the runtime receives, so the order and values of
              // ResizeDirection must agree with what begin_window_drag expects. Inserting an
              // enumerator in the middle would shift the edges that follow.
              rt.begin_window_drag(w, static_cast<int>(d));
            }),
        // The badge and progress of the application's icon (the Dock tile; the launcher entry on
        // Linux desktops): the application's, whichever window asks. A count is shown as its text.
        setter<std::optional<std::int64_t>>(
            "set_badge_count", [](platform::Runtime& rt, const std::string&, const std::optional<std::int64_t>& count) {
              // Only null becomes nullopt. A count of 5 becomes "5" and a count of 0 becomes "0",
              // so zero is passed as a badge text and not as the absence of one.
              rt.set_badge(count ? std::optional<std::string>(std::to_string(*count)) : std::nullopt);
            }),
        setter<std::optional<std::string>>(
            "set_badge_label",
            [](platform::Runtime& rt, const std::string&, const std::optional<std::string>& text) { rt.set_badge(text); }),
        setter<window_values::ProgressState>(
            "set_progress_bar", [](platform::Runtime& rt, const std::string&, const window_values::ProgressState& p) {
              // Progress and status go together in one task, so the runtime receives both parts of
              // a request at the same time.
              rt.set_progress(p.progress, p.status);
            }),
        // What the desktop has no counterpart for (the window shadow, capture protection, the title
        // bar's styles, visual effects, confining the pointer): the arguments are read and checked as
        // everywhere, and nothing else happens.
        checked_only<bool>("set_shadow"),
        checked_only<bool>("set_content_protected"),
        checked_only<bool>("set_cursor_grab"),
        checked_only<std::string>("set_title_bar_style"),
        checked_only<std::optional<config::WindowEffects>>("set_effects"),
        action("center", platform::WindowAction::Center),
        action("maximize", platform::WindowAction::Maximize),
        action("unmaximize", platform::WindowAction::Unmaximize),
        action("minimize", platform::WindowAction::Minimize),
        action("unminimize", platform::WindowAction::Unminimize),
        action("show", platform::WindowAction::Show),
        action("hide", platform::WindowAction::Hide),
        action("set_focus", platform::WindowAction::Focus),
        command("start_dragging", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto window = target_window(call, label);
                  if (!window) return error_text(window.error());
                  // The same runtime call as start_resize_dragging, with nullopt in place of a
                  // direction: the window is moved, not resized.
                  return outcome(call.app.main().queue(
                      [w = *window](platform::Runtime& rt) { rt.begin_window_drag(w, std::nullopt); }));
                })
            .returns("null")
            .fails_with({kWindowNotFound}),
        action("close", platform::WindowAction::Close),
        action("destroy", platform::WindowAction::Destroy),
        // Asks whether the window is maximised (one request), then queues the opposite.
        command("toggle_maximize", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto window = target_window(call, label);
                  if (!window) return error_text(window.error());
                  // The current state has to be known before the opposite can be chosen, so this
                  // waits for the main thread, unlike the plain maximize and unmaximize actions.
                  auto state = call.app.main().run([&](platform::Runtime& rt) { return rt.window_state(*window); });
                  if (!state) return error_text(state.error());
                  // The target is fixed here, not when the task runs. A window read as maximised
                  // queues false, one read as normal queues true, and the task applies that value
                  // even if the window has changed since.
                  return outcome(call.app.main().queue([w = *window, maximize = !state->maximized](platform::Runtime& rt) {
                    rt.set_window_maximized(w, maximize);
                  }));
                })
            .returns("null")
            .fails_with({kWindowNotFound}),
        // The double-click action of drag regions: three separate questions, then at most one change.
        command("internal_toggle_maximize", {"label"},
                [](const Call& call, std::optional<std::string> label) -> Outcome {
                  auto window = target_window(call, label);
                  if (!window) return error_text(window.error());
                  // Each use makes a new request, so every decision below rests on a fresh reading
                  // instead of one shared snapshot. The references are valid because the lambda
                  // does not leave this handler.
                  const auto ask = [&] {
                    return call.app.main().run([&](platform::Runtime& rt) { return rt.window_state(*window); });
                  };
                  // Both ways of changing the window end here. The label and flag are copied,
                  // since the task runs after the handler has returned.
                  const auto maximize = [&](bool on) {
                    return outcome(call.app.main().queue(
                        [w = *window, on](platform::Runtime& rt) { rt.set_window_maximized(w, on); }));
                  };
                  auto resizable = ask();
                  if (!resizable) return error_text(resizable.error());
                  // A window that cannot be resized is left alone, even if it is maximised at the
                  // moment. The page gets null, the same as for a change.
                  if (!resizable->resizable) return bj::value(nullptr);
                  auto maximized = ask();
                  if (!maximized) return error_text(maximized.error());
                  // Restoring comes before the maximizable test, so a window that is maximised but
                  // no longer maximizable can still be brought back to its normal size.
                  if (maximized->maximized) return maximize(false);
                  auto maximizable = ask();
                  // Any of the three requests can fail on its own, for instance when the window
                  // closes between them, so each answer is tested before its field is read.
                  if (!maximizable) return error_text(maximizable.error());
                  // Traced for an ordinary window: resizable is true, maximized is false,
                  // maximizable is true, so set_window_maximized(w, true) is queued. With
                  // maximizable false, nothing is queued and null follows.
                  if (maximizable->maximizable) return maximize(true);
                  return bj::value(nullptr);
                })
            .returns("null")
            .fails_with({kWindowNotFound}),
    });
  }
};

}  // namespace

// Building the plugin fills the command table; no window is touched until a command runs.
std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace halyx
