// Toplevel windows on GTK: a window record becomes a placed, flagged toplevel holding its web view;
// its size, moves, focus and scale are reported to the core.
#include <algorithm>
#include <cassert>
#include <string>

#include "halyx/config/window_geometry.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {

GObjectPtr<GdkPixbuf> pixbuf_of(const config::Image& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return {};
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                static_cast<int>(icon.width),
                                                                static_cast<int>(icon.height),
                                                                static_cast<int>(icon.width * 4)));
}

namespace {

GdkRGBA to_rgba(const config::Color& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

// Work area of the monitor that holds the point, or of the primary monitor.
config::Rect work_area_at(int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return config::Rect{area.x, area.y, area.width, area.height};
}

// The record's placement within what X takes (16 bits of a coordinate or size): a record from a page
// may ask for more, which the display server would refuse, ending the program.
config::WindowPlacement bounded_placement(const config::WindowConfig& c, const config::Rect& area) {
  config::WindowPlacement p = config::place_window(c, area);
  const auto length = [](int v) { return std::clamp(v, 1, static_cast<int>(G_MAXSHORT)); };
  const auto limit = [&](std::optional<int>& v) {
    if (v) v = length(*v);
  };
  p.width = length(p.width);
  p.height = length(p.height);
  limit(p.min_width);
  limit(p.min_height);
  limit(p.max_width);
  limit(p.max_height);
  p.x = std::clamp(p.x, -static_cast<int>(G_MAXSHORT), static_cast<int>(G_MAXSHORT));
  p.y = std::clamp(p.y, -static_cast<int>(G_MAXSHORT), static_cast<int>(G_MAXSHORT));
  return p;
}

// `bar`: the menu bar's height above the content area, which the record's sizes are about.
void place(GtkWindow* w, const config::WindowConfig& record, GtkWidget* filler, int bar) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  const config::WindowConfig c = config::in_toolkit_pixels(record, text_scale(), scale);
  const config::Point at = config::requested_position(c);
  config::WindowPlacement p = bounded_placement(c, work_area_at(at.x, at.y));
  // Sizes stay within what can be drawn; the record's are the content area's, below the bar.
  const int side = max_window_side(scale);
  p.width = std::min(p.width, side);
  p.height = std::min(p.height, max_window_side(scale, bar));

  std::optional<bounds::Side> min, max;
  if (p.min_width || p.min_height) {
    min = {std::min(p.min_width.value_or(0), side), std::min(p.min_height.value_or(0) + bar, side)};
  }
  if (p.max_width || p.max_height) {
    max = {std::min(p.max_width.value_or(G_MAXSHORT), static_cast<int>(G_MAXSHORT)),
           std::min(p.max_height.value_or(G_MAXSHORT) + bar, static_cast<int>(G_MAXSHORT))};
  }
  // The window manager is never handed a maximum below the minimum.
  bounds::order_size_limits(min, max);
  GdkGeometry hints{};
  int hint_mask = 0;
  if (min) {
    hints.min_width = min->first;
    hints.min_height = min->second;
    hint_mask |= GDK_HINT_MIN_SIZE;
  }
  if (max) {
    hints.max_width = max->first;
    hints.max_height = max->second;
    hint_mask |= GDK_HINT_MAX_SIZE;
  }
  if (hint_mask) gtk_window_set_geometry_hints(w, nullptr, &hints, static_cast<GdkWindowHints>(hint_mask));

  gtk_window_set_default_size(w, p.width, p.height + bar);
  if (!c.resizable) {
    // A fixed-size window takes the size of its content: give the content the record's size.
    gtk_widget_set_size_request(filler, p.width, p.height);
  }
  gtk_window_set_resizable(w, c.resizable ? TRUE : FALSE);
  if (p.move) gtk_window_move(w, p.x, p.y);
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, GtkRuntime* rt);
void on_content_allocated(GtkWidget* content, GdkRectangle* area, GtkRuntime* rt);
gboolean on_focus_in(GtkWidget* widget, GdkEvent*, GtkRuntime* rt) {
  rt->clear_attention(widget);
  rt->report_window_event(widget, WindowEvent{WindowEvent::Kind::Focused});
  return FALSE;
}
gboolean on_focus_out(GtkWidget* widget, GdkEvent*, GtkRuntime* rt) {
  rt->report_window_event(widget, WindowEvent{WindowEvent::Kind::Blurred});
  return FALSE;
}
void on_scale_factor(GtkWidget* w, GParamSpec*, GtkRuntime* rt) {
  const Scale scale = scale_of(w);
  WindowEvent e{WindowEvent::Kind::ScaleChanged};
  e.scale_factor = scale.factor();
  // The content area's size, as "halyx://resize" gives it (not the menu bar, nor what GTK draws around
  // the window itself).
  const WindowHost* host = rt->host_of(w);
  GtkWidget* content = host ? host->content.get() : w;
  e.width = static_cast<std::uint32_t>(std::max(0, gtk_widget_get_allocated_width(content)) * scale.device);
  e.height = static_cast<std::uint32_t>(std::max(0, gtk_widget_get_allocated_height(content)) * scale.device);
  rt->report_window_event(w, e);
}

}  // namespace

void GtkRuntime::on_resolution(GdkScreen*, GParamSpec*, GtkRuntime* rt) {
  for (const auto& [label, host] : rt->windows_) on_scale_factor(host->window.get(), nullptr, rt);
}

void GtkRuntime::make_window(WindowHost& host, const config::WindowConfig& c, GtkWindow* parent,
                             const config::Image& icon) {
  // GTK owns a toplevel until it is destroyed; we hold a reference of our own beside it.
  host.window = GObjectPtr<GtkWidget>::ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  host.content = GObjectPtr<GtkWidget>::ref(gtk_overlay_new());
  host.filler = GObjectPtr<GtkWidget>::ref(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(host.content.get()), host.filler.get());
  // The menu bar above the content area. Its holder is a scroller without scroll bars: it lets the
  // window be narrower than the bar (which would otherwise set the window's least width).
  host.layout = GObjectPtr<GtkWidget>::ref(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  host.bar_holder = GObjectPtr<GtkWidget>::ref(gtk_scrolled_window_new(nullptr, nullptr));
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(host.bar_holder.get()), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
  host.bar_viewport = GObjectPtr<GtkWidget>::ref(gtk_viewport_new(nullptr, nullptr));
  gtk_viewport_set_shadow_type(GTK_VIEWPORT(host.bar_viewport.get()), GTK_SHADOW_NONE);
  gtk_container_add(GTK_CONTAINER(host.bar_holder.get()), host.bar_viewport.get());
  gtk_widget_show(host.bar_viewport.get());
  gtk_widget_set_no_show_all(host.bar_holder.get(), TRUE);
  // The keyboard focus goes to the page, as without a menu bar.
  gtk_widget_set_can_focus(host.bar_holder.get(), FALSE);
  gtk_widget_set_can_focus(host.bar_viewport.get(), FALSE);
  gtk_box_pack_start(GTK_BOX(host.layout.get()), host.bar_holder.get(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(host.layout.get()), host.content.get(), TRUE, TRUE, 0);
  host.shortcuts = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  connect<&GtkRuntime::on_child_position>(GTK_OVERLAY(host.content.get()), "get-child-position", this);
  connect<&on_content_allocated>(host.content.get(), "size-allocate", this);
  GtkWidget* window = host.window.get();
  GtkWindow* w = GTK_WINDOW(window);
  if (c.window_classname) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(w, c.window_classname->c_str(), c.window_classname->c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_window_set_title(w, bounds::shown_text(c.title).c_str());
  if (parent) gtk_window_set_transient_for(w, parent);
  if (auto pixbuf = pixbuf_of(icon)) gtk_window_set_icon(w, pixbuf.get());
  gtk_window_add_accel_group(w, host.shortcuts.get());
  gtk_container_add(GTK_CONTAINER(w), host.layout.get());
  refresh_menu_bar(host, false);

  place(w, c, host.filler.get(), menu_bar_height(host));

  gtk_window_set_decorated(w, c.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(w, c.closable ? TRUE : FALSE);
  gtk_window_set_accept_focus(w, c.focusable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(w, c.focus && c.focusable ? TRUE : FALSE);
  gtk_window_set_keep_above(w, c.always_on_top ? TRUE : FALSE);
  gtk_window_set_keep_below(w, c.always_on_bottom ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(w, c.skip_taskbar ? TRUE : FALSE);
  if (c.visible_on_all_workspaces) gtk_window_stick(w);
  if (c.maximized) request_state(host, StateRequest::Maximize);
  if (c.fullscreen) request_state(host, StateRequest::Fullscreen);
  if (c.theme) {
    // GTK 3 keeps one theme preference for the whole application.
    forced_theme_ = *c.theme;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *c.theme == config::Theme::Dark ? TRUE : FALSE, nullptr);
  }

  host.transparent = c.transparent;
  if (c.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
      gtk_widget_set_visual(window, visual);
    }
    gtk_widget_set_app_paintable(window, TRUE);
  }
  connect<&GtkRuntime::on_realize>(window, "realize", this, G_CONNECT_AFTER);
  connect_window_events(window);
  gtk_widget_show_all(host.layout.get());
}

// Replaces the colours its web views were given of their own (the window's colour is theirs too).
void GtkRuntime::apply_window_background(WindowHost& host, const GdkRGBA* color) {
  GtkStyleContext* style = gtk_widget_get_style_context(host.window.get());
  if (host.background) gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(host.background.get()));
  host.background.reset();
  // The default: white behind the page, clear for a transparent window.
  const GdkRGBA fallback = host.transparent ? GdkRGBA{0, 0, 0, 0} : GdkRGBA{1, 1, 1, 1};
  for (WebviewHost* view : webviews_in(host.label)) {
    webkit_web_view_set_background_color(view->webview.get(), color ? color : &fallback);
  }
  if (!color) return;
  host.background = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  GCharPtr<char> text(gdk_rgba_to_string(color));
  const std::string rule = "window { background-color: " + std::string(text.get()) + "; }";
  gtk_css_provider_load_from_data(host.background.get(), rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(host.background.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkRuntime::connect_window_events(GtkWidget* window) {
  connect<&GtkRuntime::on_delete_event>(window, "delete-event", this);
  connect<&GtkRuntime::on_destroy>(window, "destroy", this);
  connect<&on_configure>(window, "configure-event", this);
  connect<&on_focus_in>(window, "focus-in-event", this);
  connect<&on_focus_out>(window, "focus-out-event", this);
  connect<&on_scale_factor>(window, "notify::scale-factor", this);
  connect<&GtkRuntime::on_map_event>(window, "map-event", this);
  connect<&GtkRuntime::on_window_state>(window, "window-state-event", this);
  connect<&GtkRuntime::on_key_press>(window, "key-press-event", this);
}

gboolean GtkRuntime::on_map_event(GtkWidget* window, GdkEvent*, GtkRuntime* rt) {
  WindowHost* host = rt->host_of(window);
  if (host && host->centre_when_mapped) {
    host->centre_when_mapped = false;
    const GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(window));
    if (!(state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))) rt->centre_frame(*host);
  }
  return FALSE;
}

void GtkRuntime::centre_frame(WindowHost& host) {
  GtkWidget* widget = host.window.get();
  GtkWindow* w = GTK_WINDOW(widget);
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // The frame's size: the content's plus what the window manager adds (nothing before it is framed).
  int width = 0, height = 0;
  gtk_window_get_size(w, &width, &height);
  if (gdk && gtk_widget_get_mapped(widget)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gdk, &frame);
    width = frame.width;
    height = frame.height;
  }
  // The window's position is its frame's top-left corner (north-west gravity).
  const config::Point at = config::centred(config::Rect{area.x, area.y, area.width, area.height}, width, height);
  gtk_window_move(w, at.x, at.y);
}

namespace {

// Moves come with the window's configure events; sizes with its content area's allocation (pages
// hear of their content area, which also changes when the menu bar above it comes or goes).
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, GtkRuntime* rt) {
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  if (const WindowHost* host = rt->host_of(widget)) rt->report_geometry(widget, host->width, host->height, x, y);
  return FALSE;
}

void on_content_allocated(GtkWidget* content, GdkRectangle* area, GtkRuntime* rt) {
  GtkWidget* window = gtk_widget_get_toplevel(content);
  if (const WindowHost* host = rt->host_of(window)) rt->report_geometry(window, area->width, area->height, host->x, host->y);
}

}  // namespace

Status GtkRuntime::create_window(const WindowRequest& request) {
  assert(is_main_thread());
  const config::WindowConfig& c = request.config;
  if (windows_.count(c.label)) return fail("a window with label `" + c.label + "` already exists");
  if (request.webview && webviews_.count(c.label)) return fail("a webview with label `" + c.label + "` already exists");

  GtkWindow* parent = nullptr;
  if (c.parent) {
    auto it = windows_.find(*c.parent);
    if (it == windows_.end()) return fail("parent window `" + *c.parent + "` not found");
    parent = GTK_WINDOW(it->second->window.get());
  }

  std::unique_ptr<WebviewHost> view;
  if (request.webview) {
    const std::uint64_t serial = next_webview_serial_++;
    auto webview = make_webview(c, *request.webview, serial);
    if (!webview) return fail(std::move(webview.error()));
    view = std::make_unique<WebviewHost>();
    view->serial = serial;
    view->label = c.label;
    view->window_label = c.label;
    view->webview = std::move(*webview);
    const auto data_dir = data_dir_of(c);  // accepted already: the web view was made with it
    view->context_key = context_key(c, data_dir ? *data_dir : std::string());
    // The page is asked for first: the engine starts its processes and the request while the window
    // and its menu bar are made (nothing of the load reaches the app before the loop's next turn).
    view->initial_uri = request.webview->url;
    webkit_web_view_load_uri(view->webview.get(), request.webview->url.c_str());
#ifdef HALYX_DEVELOPMENT_BUILD
    // The inspector asked for at start: the run's first web view's, once its first page has loaded (the
    // engine shows none for a web view that has not).
    if (options_.developer_tools && options_.open_inspector && !inspector_opened_) {
      inspector_opened_ = true;
      inspector_serial_ = view->serial;
    }
#endif
  }

  auto host = std::make_unique<WindowHost>();
  host->label = c.label;
  host->maximizable = c.maximizable;
  host->minimizable = c.minimizable;
  host->closable = c.closable;
  host->always_on_top = c.always_on_top;
  host->centre_when_mapped = c.center;
  const config::WindowPlacement limits = bounded_placement(c, config::Rect{});
  if (limits.min_width || limits.min_height) host->min_size = {{limits.min_width.value_or(0), limits.min_height.value_or(0)}};
  if (limits.max_width || limits.max_height) {
    host->max_size = {{limits.max_width.value_or(G_MAXSHORT), limits.max_height.value_or(G_MAXSHORT)}};
  }
  WindowHost* h = host.get();
  windows_.emplace(c.label, std::move(host));
  make_window(*h, c, parent, request.icon);

  if (view) {
    WebviewHost* v = view.get();
    webviews_.emplace(c.label, std::move(view));
    attach_webview(*h, *v);
  }
  // The record's colour behind the page (clear for a transparent window, white by default).
  if (c.background_color) {
    const GdkRGBA rgba = to_rgba(*c.background_color);
    apply_window_background(*h, &rgba);
  } else if (c.transparent) {
    apply_window_background(*h, nullptr);
  }
  if (c.visible) {
    if (c.focus && c.focusable) gtk_window_present(GTK_WINDOW(h->window.get()));
    else gtk_widget_show(h->window.get());
  }
  return {};
}

void GtkRuntime::attach_webview(WindowHost& window, WebviewHost& view) {
  view.window_label = window.label;
  gtk_overlay_add_overlay(GTK_OVERLAY(window.content.get()), GTK_WIDGET(view.webview.get()));
  gtk_widget_show(GTK_WIDGET(view.webview.get()));
}

std::vector<WebviewHost*> GtkRuntime::webviews_in(const std::string& window_label) {
  std::vector<WebviewHost*> out;
  for (auto& [_, view] : webviews_)
    if (view->window_label == window_label) out.push_back(view.get());
  return out;
}

void GtkRuntime::report_geometry(GtkWidget* widget, int width, int height, int x, int y) {
  WindowHost* host = host_of(widget);
  if (!host) return;
  // Pages hear physical pixels: GDK's logical ones times GDK's scale (device pixels).
  const int scale = gtk_widget_get_scale_factor(widget);
  if (width != host->width || height != host->height) {
    host->width = width;
    host->height = height;
    WindowEvent e{WindowEvent::Kind::Resized};
    e.width = static_cast<std::uint32_t>(width * scale);
    e.height = static_cast<std::uint32_t>(height * scale);
    report_window_event(widget, e);
  }
  if (x != host->x || y != host->y) {
    const bool first = host->x == INT32_MIN;
    host->x = x;
    host->y = y;
    if (!first) {
      WindowEvent e{WindowEvent::Kind::Moved};
      e.x = x * scale;
      e.y = y * scale;
      // Above a scale of 1, X's own position of the frame: GDK's lost an odd pixel to the division.
      const std::optional<DeviceGeometry> device = scale > 1 ? x11_device_geometry(gtk_widget_get_window(widget)) : std::nullopt;
      if (device) {
        e.x = device->frame.x;
        e.y = device->frame.y;
      }
      report_window_event(widget, e);
    }
  }
}

void GtkRuntime::set_window_maximized(const std::string& label, bool maximized) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  request_state(*it->second, maximized ? StateRequest::Maximize : StateRequest::Unmaximize);
}

std::optional<WindowState> GtkRuntime::window_state(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  const WindowHost& host = *it->second;
  GtkWidget* widget = host.window.get();
  GtkWindow* window = GTK_WINDOW(widget);
  WindowState s;
  const int scale = gtk_widget_get_scale_factor(widget);
  s.scale_factor = scale_of(widget).factor();
  // Physical pixels: GDK's logical ones times GDK's scale (device pixels).
  const auto physical = [scale](int v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(config::physical_pixels(v, scale), INT32_MIN, INT32_MAX));
  };
  const auto extent = [scale](int v) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(config::physical_pixels(std::max(0, v), scale), 0, UINT32_MAX));
  };
  // The inner area is the content area, below the menu bar.
  const int bar = menu_bar_height(host);
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
    int x = 0, y = 0, width = 0, height = 0;
    gdk_window_get_origin(gdk, &x, &y);
    // The window's size without what GTK draws around it itself (title bar and shadow where the
    // decorations are the client's, as on Wayland): the menu bar and the content area.
    gtk_window_get_size(window, &width, &height);
    // Above a scale of 1 on X, positions exactly as X has them (GDK's are divided by its scale); at 1
    // GDK's are X's already, and asking X again would only add round trips to every getter.
    const std::optional<DeviceGeometry> device = scale > 1 ? x11_device_geometry(gdk) : std::nullopt;
    const PhysicalPosition origin = device ? PhysicalPosition{device->x, device->y} : PhysicalPosition{physical(x), physical(y)};
    s.inner_position = {origin.x, origin.y + physical(bar)};
    s.inner_size = {extent(width), extent(height - bar)};
    if (gtk_style_context_has_class(gtk_widget_get_style_context(widget), GTK_STYLE_CLASS_CSD)) {
      // The surface holds the shadow and its invisible resize margins too: its extents are no frame a
      // user sees. The window is what GTK counts as its size, where GTK knows it to be.
      s.outer_position = origin;
      s.outer_size = {extent(width), extent(height)};
    } else if (device) {
      s.outer_position = {device->frame.x, device->frame.y};
      s.outer_size = {static_cast<std::uint32_t>(std::max(0, device->frame.width)),
                      static_cast<std::uint32_t>(std::max(0, device->frame.height))};
    } else {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(gdk, &frame);
      s.outer_position = {physical(frame.x), physical(frame.y)};
      s.outer_size = {extent(frame.width), extent(frame.height)};
    }
    const GdkWindowState state = gdk_window_get_state(gdk);
    s.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    s.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    s.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
    s.always_on_top = (state & GDK_WINDOW_STATE_ABOVE) || host.always_on_top;
  } else {
    // Not realised yet: what GTK will ask the window manager for.
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    s.inner_size = {extent(width), extent(height - bar)};
    s.outer_size = {extent(width), extent(height)};
  }
  s.focused = gtk_window_is_active(window);
  s.decorated = gtk_window_get_decorated(window);
  s.resizable = gtk_window_get_resizable(window);
  s.maximizable = host.maximizable;
  s.minimizable = host.minimizable;
  s.closable = gtk_window_get_deletable(window);
  s.visible = gtk_widget_get_visible(widget) && !s.minimized;
  s.enabled = host.enabled;
  if (const char* title = gtk_window_get_title(window)) s.title = title;
  s.theme = config::effective_theme(appearance());
  return s;
}

}  // namespace halyx::platform::gtk
