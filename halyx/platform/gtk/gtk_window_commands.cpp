// What the window commands change on GTK: title, size, position, limits, switches and actions.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "halyx/config/window_geometry.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

int logical(double value, bool physical, Scale scale) { return logical_bounded(value, physical, scale); }
int logical_size(double value, bool physical, Scale scale) { return std::max(1, logical(value, physical, scale)); }

}  // namespace

double text_scale() {
  GdkScreen* screen = gdk_screen_get_default();
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

Scale scale_of(GtkWidget* widget) { return Scale{gtk_widget_get_scale_factor(widget), text_scale()}; }

int logical_bounded(double value, bool physical, Scale scale) {
  return std::clamp(config::logical_pixels(value, physical, scale.device, scale.text), -G_MAXSHORT, G_MAXSHORT);
}

int max_window_side(int scale, int taken) { return std::max(1, kMaxWindowDeviceSide / std::max(1, scale) - taken); }

WindowHost* GtkRuntime::window_host(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void GtkRuntime::on_realize(GtkWidget* window, GtkRuntime* rt) {
  WindowHost* host = rt->host_of(window);
  if (!host) return;
  // What was asked for before the window existed on the display.
  rt->update_wm_functions(*host);
  rt->apply_pointer_settings(*host);
}

void GtkRuntime::update_wm_functions(WindowHost& host) {
  GdkWindow* gdk = gtk_widget_get_window(host.window.get());
  if (!gdk) return;  // applied once the window is realised
  int functions = GDK_FUNC_MOVE;
  if (gtk_window_get_resizable(GTK_WINDOW(host.window.get()))) functions |= GDK_FUNC_RESIZE;
  if (host.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (host.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (host.closable) functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
}

void GtkRuntime::apply_size_limits(WindowHost& host) {
  // The limits are the content area's: the menu bar comes on top.
  const int bar = menu_bar_height(host);
  GdkGeometry hints{};
  int mask = 0;
  GdkWindow* gdk = gtk_widget_get_window(host.window.get());
  const bool sized_by_state =
      gdk && (gdk_window_get_state(gdk) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
  if (wayland_ && (host.maximize_pending || host.fullscreen_pending || sized_by_state)) {
    // The state's size rules: GTK would bend it to the limits, and the compositor end the program. GTK
    // hands its hints to the surface only at its next layout, which a state change asked for now can
    // precede: the surface loses them at once.
    gtk_window_set_geometry_hints(GTK_WINDOW(host.window.get()), nullptr, nullptr, static_cast<GdkWindowHints>(0));
    if (gdk) {
      const GdkGeometry none{};
      gdk_window_set_geometry_hints(gdk, &none, static_cast<GdkWindowHints>(0));
    }
    return;
  }
  const int side = max_window_side(gtk_widget_get_scale_factor(host.window.get()));
  std::optional<bounds::Side> min, max;
  // A minimum forces a size: it stays within what can be drawn.
  if (host.min_size) min = {std::min(host.min_size->first, side), std::min(host.min_size->second + bar, side)};
  if (host.max_size) {
    max = {std::min(host.max_size->first, static_cast<int>(G_MAXSHORT)),
           std::min(host.max_size->second + bar, static_cast<int>(G_MAXSHORT))};
  }
  // The window manager is never handed a maximum below the minimum.
  bounds::order_size_limits(min, max);
  if (min) {
    hints.min_width = min->first;
    hints.min_height = min->second;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (max) {
    hints.max_width = max->first;
    hints.max_height = max->second;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(host.window.get()), nullptr, mask ? &hints : nullptr,
                                static_cast<GdkWindowHints>(mask));
}

void GtkRuntime::set_window_title(const std::string& label, const std::string& title) {
  if (WindowHost* host = window_host(label)) {
    gtk_window_set_title(GTK_WINDOW(host->window.get()), bounds::shown_text(title).c_str());
  }
}

void GtkRuntime::set_window_size(const std::string& label, const SizeValue& size) {
  WindowHost* host = window_host(label);
  if (!host) return;
  const Scale scale = scale_of(host->window.get());
  const int bar = menu_bar_height(*host);
  const int width = std::min(logical_size(size.width, size.physical, scale), max_window_side(scale.device));
  const int height = std::min(logical_size(size.height, size.physical, scale), max_window_side(scale.device, bar));
  GtkWindow* w = GTK_WINDOW(host->window.get());
  if (!gtk_window_get_resizable(w)) {
    // A fixed-size window takes the size of its content.
    gtk_widget_set_size_request(host->filler.get(), width, height);
  }
  gtk_window_resize(w, width, height + bar);
}

void GtkRuntime::set_window_position(const std::string& label, const PositionValue& position) {
  WindowHost* host = window_host(label);
  if (!host) return;
  const Scale scale = scale_of(host->window.get());
  gtk_window_move(GTK_WINDOW(host->window.get()), logical(position.x, position.physical, scale),
                  logical(position.y, position.physical, scale));
}

void GtkRuntime::set_window_size_limit(const std::string& label, bool maximum, const std::optional<SizeValue>& size) {
  WindowHost* host = window_host(label);
  if (!host) return;
  std::optional<std::pair<int, int>> limit;
  if (size) {
    const Scale scale = scale_of(host->window.get());
    limit = {{logical_size(size->width, size->physical, scale), logical_size(size->height, size->physical, scale)}};
  }
  (maximum ? host->max_size : host->min_size) = limit;
  apply_size_limits(*host);
}

void GtkRuntime::set_window_size_constraints(const std::string& label, const SizeConstraints& c) {
  WindowHost* host = window_host(label);
  if (!host) return;
  const Scale scale = scale_of(host->window.get());
  const auto px = [scale](const std::optional<PixelValue>& v, int absent) {
    return v ? logical_size(v->value, v->physical, scale) : absent;
  };
  host->min_size.reset();
  host->max_size.reset();
  if (c.min_width || c.min_height) host->min_size = {{px(c.min_width, 0), px(c.min_height, 0)}};
  if (c.max_width || c.max_height) host->max_size = {{px(c.max_width, G_MAXSHORT), px(c.max_height, G_MAXSHORT)}};
  apply_size_limits(*host);
}

void GtkRuntime::set_window_flag(const std::string& label, WindowFlag flag, bool on) {
  WindowHost* host = window_host(label);
  if (!host) return;
  GtkWindow* w = GTK_WINDOW(host->window.get());
  const gboolean value = on ? TRUE : FALSE;
  switch (flag) {
    case WindowFlag::Resizable:
      // A fixed-size window held its content at its size; a resizable one lets the content follow.
      if (on) gtk_widget_set_size_request(host->filler.get(), -1, -1);
      gtk_window_set_resizable(w, value);
      break;
    case WindowFlag::Decorations: gtk_window_set_decorated(w, value); break;
    case WindowFlag::AlwaysOnTop:
      host->always_on_top = on;
      gtk_window_set_keep_above(w, value);
      break;
    case WindowFlag::AlwaysOnBottom: gtk_window_set_keep_below(w, value); break;
    case WindowFlag::Fullscreen: request_state(*host, on ? StateRequest::Fullscreen : StateRequest::Unfullscreen); break;
    case WindowFlag::Focusable: gtk_window_set_accept_focus(w, value); break;
    case WindowFlag::SkipTaskbar: gtk_window_set_skip_taskbar_hint(w, value); break;
    case WindowFlag::VisibleOnAllWorkspaces:
      if (on) gtk_window_stick(w);
      else gtk_window_unstick(w);
      break;
    case WindowFlag::Closable:
      host->closable = on;
      gtk_window_set_deletable(w, value);
      break;
    case WindowFlag::Maximizable: host->maximizable = on; break;
    case WindowFlag::Minimizable: host->minimizable = on; break;
  }
  update_wm_functions(*host);
}

void GtkRuntime::window_action(const std::string& label, WindowAction action) {
  WindowHost* host = window_host(label);
  if (!host) return;
  GtkWidget* widget = host->window.get();
  GtkWindow* w = GTK_WINDOW(widget);
  switch (action) {
    case WindowAction::Center:
      centre_frame(*host);
      // Not framed yet: centred by its content's size now, by its frame's once it is.
      if (!gtk_widget_get_mapped(widget)) host->centre_when_mapped = true;
      break;
    case WindowAction::Maximize: request_state(*host, StateRequest::Maximize); break;
    case WindowAction::Unmaximize: request_state(*host, StateRequest::Unmaximize); break;
    case WindowAction::Minimize: gtk_window_iconify(w); break;
    case WindowAction::Unminimize: gtk_window_deiconify(w); break;
    case WindowAction::Show:
      host->hidden_with_application = false;  // shown on purpose: no longer the application's to show
      gtk_widget_show(widget);
      break;
    case WindowAction::Hide:
      host->hidden_with_application = false;  // hidden on purpose: showing the application leaves it
      gtk_widget_hide(widget);
      break;
    case WindowAction::Focus: gtk_window_present(w); break;
    case WindowAction::Close:
      // The close request (a page may keep the window open); GTK sends none for a window that was
      // never shown, so the request is made directly then.
      if (gtk_widget_get_realized(widget)) request_close(widget);
      else on_delete_event(widget, nullptr, this);
      break;
    case WindowAction::Destroy: gtk_widget_destroy(widget); break;
  }
}

void GtkRuntime::make_state_request(GtkWindow* w, StateRequest request) {
  switch (request) {
    case StateRequest::Maximize: gtk_window_maximize(w); break;
    case StateRequest::Unmaximize: gtk_window_unmaximize(w); break;
    case StateRequest::Fullscreen: gtk_window_fullscreen(w); break;
    case StateRequest::Unfullscreen: gtk_window_unfullscreen(w); break;
  }
}

void GtkRuntime::request_state(WindowHost& host, StateRequest request) {
  GtkWidget* widget = host.window.get();
  const bool maximizing = request == StateRequest::Maximize || request == StateRequest::Unmaximize;
  const bool lifts = request == StateRequest::Maximize || request == StateRequest::Fullscreen;
  (maximizing ? host.maximize_pending : host.fullscreen_pending) = lifts;
  const unsigned serial = ++(maximizing ? host.maximize_serial : host.fullscreen_serial);
  if (lifts) apply_size_limits(host);
  if (!wayland_ || !gtk_widget_get_realized(widget)) {
    make_state_request(GTK_WINDOW(widget), request);
    return;
  }
  // A Wayland compositor applies a change against what the window has drawn. A request made before the
  // window has drawn the previous change can be dropped (Weston drops it), or leave the window drawing
  // a frame of the old size after taking the new state, for which Weston ends the program. So state
  // requests go out a few frames apart, in the order asked, the latest of each kind only (one that a
  // newer request of its kind replaced is dropped at the next frame, so a page asking again and again
  // neither delays its last request nor leaves callbacks behind); each is made once more two frames
  // later (where it was taken, that changes nothing).
  struct Pending {
    GtkRuntime* runtime;
    StateRequest request;
    bool maximizing;
    unsigned serial;
    bool made = false;
    gint64 again_at = 0;
  };
  gtk_widget_add_tick_callback(
      widget,
      [](GtkWidget* w, GdkFrameClock* frames, gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        WindowHost* owner = p->runtime->host_of(w);
        if (!owner || p->serial != (p->maximizing ? owner->maximize_serial : owner->fullscreen_serial)) {
          return G_SOURCE_REMOVE;
        }
        const gint64 frame = gdk_frame_clock_get_frame_counter(frames);
        if (!p->made) {
          if (frame < owner->state_quiet_from) return G_SOURCE_CONTINUE;
          make_state_request(GTK_WINDOW(w), p->request);
          p->made = true;
          p->again_at = frame + 2;
          owner->state_quiet_from = frame + 3;
          return G_SOURCE_CONTINUE;
        }
        if (frame < p->again_at) return G_SOURCE_CONTINUE;
        make_state_request(GTK_WINDOW(w), p->request);
        return G_SOURCE_REMOVE;
      },
      new Pending{this, request, maximizing, serial}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

void GtkRuntime::set_window_icon(const std::string& label, const config::Image& icon) {
  WindowHost* host = window_host(label);
  if (!host || icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return;
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                       static_cast<int>(icon.width),
                                                                       static_cast<int>(icon.height),
                                                                       static_cast<int>(icon.width * 4)));
  gtk_window_set_icon(GTK_WINDOW(host->window.get()), pixbuf.get());
}

void GtkRuntime::request_window_attention(const std::string& label, bool) {
  // The desktop has one kind of request, critical or not: the window's urgency hint, and the launcher
  // entry's. Both end when the window gets the focus (the user looked); a focused window needs none.
  WindowHost* host = window_host(label);
  if (!host || gtk_window_is_active(GTK_WINDOW(host->window.get()))) return;
  gtk_window_set_urgency_hint(GTK_WINDOW(host->window.get()), TRUE);
  launcher_.urgent = true;
  publish_launcher_entry();
}

void GtkRuntime::set_window_enabled(const std::string& label, bool enabled) {
  WindowHost* host = window_host(label);
  if (!host) return;
  host->enabled = enabled;
  // A disabled window takes no input, as under a sheet: neither its content nor its menu bar (nor the
  // menu's shortcuts, see on_key_press).
  gtk_widget_set_sensitive(host->content.get(), enabled ? TRUE : FALSE);
  gtk_widget_set_sensitive(host->bar_holder.get(), enabled ? TRUE : FALSE);
}

void GtkRuntime::set_cursor_position(const std::string& label, const PositionValue& position) {
  WindowHost* host = window_host(label);
  if (!host) return;
  GtkWidget* widget = host->window.get();
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!gdk || !pointer) return;
  int x = 0, y = 0;
  gdk_window_get_origin(gdk, &x, &y);
  const Scale scale = scale_of(widget);
  // Relative to the content area, below the menu bar.
  gdk_device_warp(pointer, gtk_widget_get_screen(widget), x + logical(position.x, position.physical, scale),
                  y + menu_bar_height(*host) + logical(position.y, position.physical, scale));
}

void GtkRuntime::apply_pointer_settings(WindowHost& host) {
  // The cursor on the web view's own surface as well as the window's: the page area is the web view's.
  GdkDisplay* display = gdk_display_get_default();
  auto cursor = GObjectPtr<GdkCursor>::adopt(
      gdk_cursor_new_from_name(display, host.cursor_visible ? host.cursor.c_str() : "none"));
  std::vector<GtkWidget*> surfaces{host.window.get()};
  for (WebviewHost* view : webviews_in(host.label)) surfaces.push_back(GTK_WIDGET(view->webview.get()));
  for (GtkWidget* w : surfaces) {
    if (GdkWindow* gdk = gtk_widget_get_window(w)) gdk_window_set_cursor(gdk, cursor.get());
  }
  GdkWindow* gdk = gtk_widget_get_window(host.window.get());
  if (!gdk) return;  // applied again once the window is realised
  if (host.ignore_cursor_events) {
    // An empty input shape: the pointer's events go to whatever lies below the window.
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gdk, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

void GtkRuntime::set_window_cursor(const std::string& label, const std::string& css_name) {
  if (WindowHost* host = window_host(label)) {
    host->cursor = css_name;
    apply_pointer_settings(*host);
  }
}

void GtkRuntime::set_cursor_visible(const std::string& label, bool visible) {
  if (WindowHost* host = window_host(label)) {
    host->cursor_visible = visible;
    apply_pointer_settings(*host);
  }
}

void GtkRuntime::set_ignore_cursor_events(const std::string& label, bool ignore) {
  if (WindowHost* host = window_host(label)) {
    host->ignore_cursor_events = ignore;
    apply_pointer_settings(*host);
  }
}

void GtkRuntime::set_window_background(const std::string& label, const std::optional<config::Color>& color) {
  WindowHost* host = window_host(label);
  if (!host) return;
  if (!color) return apply_window_background(*host, nullptr);
  const GdkRGBA rgba{color->red / 255.0, color->green / 255.0, color->blue / 255.0, color->alpha / 255.0};
  apply_window_background(*host, &rgba);
}

void GtkRuntime::begin_window_drag(const std::string& label, std::optional<int> edge) {
  WindowHost* host = window_host(label);
  if (!host) return;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // Only a window on the screen can be dragged.
  if (!pointer || !gtk_widget_get_visible(host->window.get())) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GtkWindow* w = GTK_WINDOW(host->window.get());
  if (!edge) {
    gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
    return;
  }
  static constexpr GdkWindowEdge kEdges[] = {GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_NORTH,
                                             GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_NORTH_WEST,
                                             GDK_WINDOW_EDGE_SOUTH,      GDK_WINDOW_EDGE_SOUTH_EAST,
                                             GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_WEST};
  if (*edge < 0 || *edge > 7) return;
  gtk_window_begin_resize_drag(w, kEdges[*edge], 1, x, y, GDK_CURRENT_TIME);
}

}  // namespace halyx::platform::gtk
