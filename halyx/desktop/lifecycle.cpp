#include "halyx/desktop/lifecycle.hpp"

#include <boost/json/serialize.hpp>

#include "halyx/bridge/routing.hpp"

namespace halyx::desktop {

namespace bj = boost::json;

void Lifecycle::on_ready() {
  if (setup_) setup_();
}

bool Lifecycle::on_close_requested(const std::string& label) {
  EventBus& bus = events_;
  // Only a page listening on this very window keeps it open; "Any" and "AnyLabel" listeners do not.
  const bool keep_open = bus.has_listener(
      "halyx://close-requested", {EventTarget{EventTarget::Kind::Window, label},
                                  EventTarget{EventTarget::Kind::WebviewWindow, label}});
  (void)bus.emit_to_window(label, "halyx://close-requested", "null");
  return keep_open;
}

void Lifecycle::on_page_committed(const std::string& webview_label) {
  // Listeners, queued channel messages, menu channels and the resource table belong to the document
  // that made them.
  const auto document = windows_.next_document(webview_label);
  if (!document) return;
  events_.forget_webview(webview_label, *document);
  channel_data_.drop(webview_label);
  menu_channels_.forget(webview_label, *document);
}

void Lifecycle::on_destroyed(const std::string& label) {
  (void)events_.emit_to_window(label, "halyx://destroyed", "null");
  menu_events_.forget_window(label);
  menus_.forget_window(label);
  for (const auto& webview : windows_.webviews_of(label)) {
    events_.forget_webview(webview);
    channel_data_.drop(webview);
    menu_channels_.forget(webview);
  }
  if (windows_.remove(label) == 0 && request_exit_) {
    // The last window is gone: the application asks to exit, and nothing prevents it.
    request_exit_();
  }
}

bool Lifecycle::media_capture_allowed(const std::string& webview_label, const std::string& page_url) {
  // Granted at once to the product's own pages, as the access check classifies them; every other page
  // is refused. The engine refuses frames of another origin unless the page delegates the camera to
  // them (allow="camera"); a delegated frame counts as the page that delegated it.
  return windows_.webview(webview_label) && bridge::is_local_page(page_url, web_address_);
}

void Lifecycle::on_menu_event(const platform::MenuActivation& activation) {
  const std::string& item_id = activation.id;
  if (activation.checked) {
    // The native check item has already changed: the object it shows follows, and so do the other
    // menus that show the same object.
    if (auto object = menu::MenuObject::find(activation.serial)) {
      object->set_checked(*activation.checked);
      menus_.changed();
    }
  }
  for (const auto& handler : menu_events_.app_handlers()) handler(item_id);
  for (const auto& [label, handlers] : menu_events_.window_handlers()) {
    if (!windows_.contains(label)) continue;  // windows that no longer exist are skipped
    for (const auto& handler : handlers) handler(label, item_id);
  }
}

void Lifecycle::on_drag_event(const std::string& webview_label, const platform::DragEvent& e) {
  using K = platform::DragEvent::Kind;
  const auto info = windows_.webview(webview_label);
  if (!info) return;
  const bj::value position{{"x", e.x}, {"y", e.y}};
  std::string name, payload;
  switch (e.kind) {
    case K::Enter:
    case K::Drop: {
      bj::array paths;
      for (const auto& p : e.paths) paths.push_back(bj::string(p));
      name = e.kind == K::Enter ? "halyx://drag-enter" : "halyx://drag-drop";
      payload = bj::serialize(bj::value{{"paths", std::move(paths)}, {"position", position}});
      break;
    }
    case K::Over:
      name = "halyx://drag-over";
      payload = bj::serialize(bj::value{{"position", position}});
      break;
    case K::Leave:
      name = "halyx://drag-leave";
      payload = "null";
      break;
  }
  EventBus& bus = events_;
  if (!info->content) {
    // A web view beside the window's content reports its drags as its own.
    (void)bus.emit_to_webview(webview_label, name, payload);
  } else if (webview_label == info->window_label) {
    // A web view window (its content web view has its label): every target with that label hears.
    (void)bus.emit_to(EventTarget{EventTarget::Kind::AnyLabel, webview_label}, name, payload);
  } else {
    // The content web view of another window: the drags are the window's.
    (void)bus.emit_to_window(info->window_label, name, payload);
  }
}

void Lifecycle::on_window_event(const std::string& label, const platform::WindowEvent& e) {
  using K = platform::WindowEvent::Kind;
  EventBus& bus = events_;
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
