#include "halyx/desktop/lifecycle.hpp"

#include <boost/json/serialize.hpp>

namespace halyx::desktop {

namespace bj = boost::json;

void Lifecycle::on_ready() {
  if (setup_) setup_();
}

bool Lifecycle::on_close_requested(const std::string& label) {
  EventBus& bus = app_.events();
  // Only a page listening on this very window keeps it open; "Any" and "AnyLabel" listeners do not.
  const bool keep_open = bus.has_listener(
      "halyx://close-requested", {EventTarget{EventTarget::Kind::Window, label},
                                  EventTarget{EventTarget::Kind::WebviewWindow, label}});
  (void)bus.emit_to_window(label, "halyx://close-requested", "null");
  return keep_open;
}

void Lifecycle::on_destroyed(const std::string& label) {
  Manager& m = app_.manager();
  (void)m.events.emit_to_window(label, "halyx://destroyed", "null");
  m.menu_events.forget_window(label);
  if (m.windows.remove(label) == 0) {
    // The last window is gone: the application asks to exit, and nothing prevents it.
    m.runtime->request_exit(0);
  }
}

void Lifecycle::on_menu_event(const std::string& item_id) {
  Manager& m = app_.manager();
  for (const auto& handler : m.menu_events.app_handlers()) handler(item_id);
  for (const auto& [label, handlers] : m.menu_events.window_handlers()) {
    if (!m.windows.contains(label)) continue;  // windows that no longer exist are skipped
    for (const auto& handler : handlers) handler(label, item_id);
  }
}

void Lifecycle::on_window_event(const std::string& label, const platform::WindowEvent& e) {
  using K = platform::WindowEvent::Kind;
  EventBus& bus = app_.events();
  const auto size = [&] { return bj::value{{"width", e.width}, {"height", e.height}}; };
  // A delivery that cannot be queued does not stop the handling of the native event.
  switch (e.kind) {
    case K::Resized: (void)bus.emit_to_window(label, "halyx://resize", bj::serialize(size())); break;
    case K::Moved: (void)bus.emit_to_window(label, "halyx://move", bj::serialize(bj::value{{"x", e.x}, {"y", e.y}})); break;
    case K::Focused: (void)bus.emit_to_window(label, "halyx://focus", "null"); break;
    case K::Blurred: (void)bus.emit_to_window(label, "halyx://blur", "null"); break;
    case K::ScaleChanged:
      (void)bus.emit_to_window(label, "halyx://scale-change",
                               bj::serialize(bj::value{{"scaleFactor", e.scale_factor}, {"size", size()}}));
      break;
    case K::ThemeChanged:
      (void)bus.emit_to_window(label, "halyx://theme-changed", e.dark ? "\"dark\"" : "\"light\"");
      break;
  }
}

}  // namespace halyx::desktop
