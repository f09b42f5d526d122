// Creating a native window with its web view from a window record, on the GTK backend.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

// Turns a window record into a live GTK window around one WebKitGTK view. create_window checks the
// label and parent, obtains a web context, builds the view with its bridge and scripts, works out
// size and position, applies the record's switches and connects the signals. It stores the host in
// windows_ before it loads the URL and shows the window. web_context keeps its contexts in
// contexts_, so windows with the same storage and proxy share one, and prepare_context sets up
// each new context before a view uses it.
GdkRGBA to_rgba(const config::Color& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

// Negative sizes become 0 and halves round up, so 799.5 gives 800.
int px(double logical) { return static_cast<int>(std::lround(std::max(0.0, logical))); }

GObjectPtr<GdkPixbuf> pixbuf_of(const config::Image& icon) {
  // Pixels must be tightly packed RGBA, four bytes each: a 2 by 2 icon needs exactly 16 bytes.
  // Anything else gives an empty pointer, and the caller then sets no icon.
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return {};
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the record's buffer staying
  // alive.
  GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                static_cast<int>(icon.width),
                                                                static_cast<int>(icon.height),
                                                                static_cast<int>(icon.width * 4)));
}

// The window manager's buttons and actions: minimise, maximise and close follow the record.
struct WmFunctions {
  bool resizable, minimizable, maximizable, closable;
};

void apply_wm_functions(GtkWidget* window, gpointer data) {
  const auto* f = static_cast<const WmFunctions*>(data);
  GdkWindow* gdk = gtk_widget_get_window(window);
  // The GdkWindow exists only once the widget is realised, which is why this runs from the
  // "realize" signal.
  if (!gdk) return;
  int functions = GDK_FUNC_MOVE;
  if (f->resizable) functions |= GDK_FUNC_RESIZE;
  if (f->minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (f->maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (f->closable) functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
}

// Work area of the monitor that holds the point, or of the primary monitor.
GdkRectangle work_area_at(int x, int y) {
  GdkDisplay* display = gdk_display_get_default();
  // A null monitor falls through to the primary one, then to the first in the list, since a
  // display need not name a primary. With no monitor at all the area stays 0 by 0, which
  // create_window tests before fitting a window into it.
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

// Must run on a fresh context, before a view starts a web process in it: the sandbox switch cannot
// be changed after that. Schemes are read from schemes_ once per context, so an entry has to be
// there before the context is created.
void GtkRuntime::prepare_context(WebKitWebContext* ctx) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  for (const auto& entry : schemes_) {
    // The raw entry pointer is the callback's user data and no destroy function is given, so each
    // entry must outlive the contexts.
    webkit_web_context_register_uri_scheme(ctx, entry->scheme.c_str(), &GtkRuntime::on_scheme_request, entry.get(),
                                           nullptr);
    // Secure, or https pages are refused the scheme as mixed content; CORS-enabled for fetch.
    webkit_security_manager_register_uri_scheme_as_secure(security, entry->scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, entry->scheme.c_str());
  }
  // The system web view of the primary platform is always sandboxed; so is ours.
  webkit_web_context_set_sandbox_enabled(ctx, TRUE);
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_WEB_BROWSER);
#ifdef HALYX_TEST_CERTIFICATE_SUPPORT
  if (options_.test_certificate) {
    GError* raw = nullptr;
    // The length of -1 means the PEM text ends at its null byte. Text that cannot be parsed gives
    // no certificate, and the exception is then not added; otherwise it covers the one named host.
    auto cert = GObjectPtr<GTlsCertificate>::adopt(
        g_tls_certificate_new_from_pem(options_.test_certificate->pem.c_str(), -1, &raw));
    GErrorPtr err(raw);
    if (cert) webkit_web_context_allow_tls_certificate_for_host(ctx, cert.get(), options_.test_certificate->host.c_str());
  }
#endif
}

// The returned pointer is borrowed: contexts_ holds the reference, and callers must not release
// it. An explicit data directory wins over a store identifier.
Result<WebKitWebContext*> GtkRuntime::web_context(const config::WindowConfig& c) {
  std::string data_dir;
  if (c.data_directory) {
    data_dir = *c.data_directory;
  } else if (c.data_store_identifier) {
    // A separate persistent store per identifier, beside the application's default store.
    data_dir = data_store_path(*c.data_store_identifier);
  }
  const std::string proxy = c.proxy_url ? c.proxy_url->text : std::string();
  // The key holds what makes two contexts differ. A directory of /d without a proxy gives
  // "persistent:/d|", while incognito windows ignore the directory, so those with the same proxy
  // share one ephemeral context. A new setting that belongs to the context must be added here, or
  // windows that differ in it would share the first one made.
  const std::string key = (c.incognito ? "ephemeral" : "persistent:" + data_dir) + "|" + proxy;

  if (auto it = contexts_.find(key); it != contexts_.end()) return it->second.get();

  GObjectPtr<WebKitWebsiteDataManager> manager;
  if (c.incognito) {
    manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    std::string base_data = data_dir;
    // A chosen directory keeps its cache inside itself; the default store splits data and cache
    // between the user's standard directories, under the application id.
    std::string base_cache = data_dir.empty() ? std::string() : data_dir + "/cache";
    if (data_dir.empty()) {
      base_data = std::string(g_get_user_data_dir()) + "/" + options_.application_id;
      base_cache = std::string(g_get_user_cache_dir()) + "/" + options_.application_id;
    }
    manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", base_data.c_str(),
                     "base-cache-directory", base_cache.c_str(), nullptr)));
  }
  if (!proxy.empty()) {
    // The null second argument is the list of hosts to ignore, so no host is exempted from the
    // proxy.
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }
  auto ctx = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  prepare_context(ctx.get());
  // Taken before the move, which leaves ctx empty.
  WebKitWebContext* raw = ctx.get();
  contexts_.emplace(key, std::move(ctx));
  return raw;
}

// Runs on the main thread. Every failure returns before the window or view is created, so a
// refused request leaves nothing in windows_.
Status GtkRuntime::create_window(const WindowRequest& request) {
  assert(is_main_thread());
  const config::WindowConfig& c = request.config;
  if (windows_.count(c.label)) return fail("a window with label `" + c.label + "` already exists");

  GtkWindow* parent = nullptr;
  if (c.parent) {
    auto it = windows_.find(*c.parent);
    if (it == windows_.end()) return fail("parent window `" + *c.parent + "` not found");
    parent = GTK_WINDOW(it->second->window.get());
  }

  auto context = web_context(c);
  if (!context) return fail(std::move(context.error()));

  // ---- the web view ----
  auto ucm = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // The web inspector is never enabled, whatever the record says.
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_enable_javascript(settings.get(), c.javascript_disabled ? FALSE : TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  if (c.user_agent) webkit_settings_set_user_agent(settings.get(), c.user_agent->c_str());

  // The context and content manager can be set only at construction, so they are passed here and
  // not through setters.
  auto webview = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", *context, "user-content-manager", ucm.get(), "settings", settings.get(), nullptr)));
  // The bridge and the scripts below must be in place before the load near the end, or the first
  // document could start without them.
  attach_bridge(webview.get(), ucm.get(), c.label);
  if (c.drag_drop_enabled) intercept_file_drops(webview.get(), c.label);
  for (const UserScript& s : request.scripts) {
    if (s.source.empty()) continue;
    WebKitUserScript* script = webkit_user_script_new(
        s.source.c_str(), s.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm.get(), script);
    // The content manager keeps its own reference, so ours is dropped.
    webkit_user_script_unref(script);
  }


  // ---- the window ----
  // GTK owns a toplevel until it is destroyed; we hold a reference of our own beside it.
  auto window = GObjectPtr<GtkWidget>::ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* w = GTK_WINDOW(window.get());
  // The class has to be set before the window is realised.
  if (c.window_classname) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(w, c.window_classname->c_str(), c.window_classname->c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_window_set_title(w, c.title.c_str());
  if (parent) gtk_window_set_transient_for(w, parent);
  if (auto icon = pixbuf_of(request.icon)) gtk_window_set_icon(w, icon.get());

  int width = px(c.width);
  int height = px(c.height);
  // -1 marks an absent limit, so that a limit of 0 still counts as one.
  const int min_w = c.min_width ? px(*c.min_width) : -1;
  const int min_h = c.min_height ? px(*c.min_height) : -1;
  int max_w = c.max_width ? px(*c.max_width) : -1;
  int max_h = c.max_height ? px(*c.max_height) : -1;
  // The minimum is applied last and wins a conflict: width 1200 with maximum 1000 and minimum 1100
  // becomes 1000, then 1100.
  if (max_w >= 0) width = std::min(width, max_w);
  if (max_h >= 0) height = std::min(height, max_h);
  if (min_w >= 0) width = std::max(width, min_w);
  if (min_h >= 0) height = std::max(height, min_h);

  int x = c.x ? static_cast<int>(std::lround(*c.x)) : 0;
  int y = c.y ? static_cast<int>(std::lround(*c.y)) : 0;
  // A missing coordinate counts as 0 when choosing the monitor, but one coordinate alone does not
  // position the window.
  const bool positioned = c.x && c.y;
  const GdkRectangle area = work_area_at(x, y);
  if (c.center) {
    x = area.x + (area.width - width) / 2;
    y = area.y + (area.height - height) / 2;
  }
  if (c.prevent_overflow) {
    int mw = 0, mh = 0;
    bool on = true;
    if (const auto* margin = std::get_if<config::PreventOverflowMargin>(&*c.prevent_overflow)) {
      // The cap of 1048576 keeps the unsigned margin within int for the subtractions below.
      mw = static_cast<int>(std::min<std::uint32_t>(margin->width, 1u << 20));
      mh = static_cast<int>(std::min<std::uint32_t>(margin->height, 1u << 20));
    } else {
      on = std::get<bool>(*c.prevent_overflow);
    }
    if (on && area.width > 0) {
      // On a work area 1920 wide starting at 0, with a margin of 100, a centred window of 2000
      // shrinks to 1820, and its x of -40 is clamped to 0.
      width = std::max(1, std::min(width, area.width - mw));
      height = std::max(1, std::min(height, area.height - mh));
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // requires.
      x = std::clamp(x, area.x, std::max(area.x, area.x + area.width - mw - width));
      y = std::clamp(y, area.y, std::max(area.y, area.y + area.height - mh - height));
    }
  }

  GdkGeometry hints{};
  int hint_mask = 0;
  // One mask bit covers both sides, so a side without a limit gets a neutral value: 0 here,
  // G_MAXSHORT for the maximum.
  if (min_w >= 0 || min_h >= 0) {
    hints.min_width = std::max(min_w, 0);
    hints.min_height = std::max(min_h, 0);
    hint_mask |= GDK_HINT_MIN_SIZE;
  }
  if (max_w >= 0 || max_h >= 0) {
    hints.max_width = max_w >= 0 ? max_w : G_MAXSHORT;
    hints.max_height = max_h >= 0 ? max_h : G_MAXSHORT;
    hint_mask |= GDK_HINT_MAX_SIZE;
  }
  if (hint_mask) gtk_window_set_geometry_hints(w, nullptr, &hints, static_cast<GdkWindowHints>(hint_mask));

  gtk_window_set_default_size(w, width, height);
  if (!c.resizable) {
    // A fixed-size window takes the size of its content: give the web view the record's size.
    gtk_widget_set_size_request(GTK_WIDGET(webview.get()), width, height);
  }
  gtk_window_set_resizable(w, c.resizable ? TRUE : FALSE);
  // Without any of these, placement is left to the window manager.
  if (c.center || positioned || c.prevent_overflow) gtk_window_move(w, x, y);

  gtk_window_set_decorated(w, c.decorations ? TRUE : FALSE);
  gtk_window_set_deletable(w, c.closable ? TRUE : FALSE);
  gtk_window_set_accept_focus(w, c.focusable ? TRUE : FALSE);
  gtk_window_set_focus_on_map(w, c.focus && c.focusable ? TRUE : FALSE);
  gtk_window_set_keep_above(w, c.always_on_top ? TRUE : FALSE);
  gtk_window_set_keep_below(w, c.always_on_bottom ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(w, c.skip_taskbar ? TRUE : FALSE);
  if (c.visible_on_all_workspaces) gtk_window_stick(w);
  // GTK remembers these states while the window is unmapped and applies them when it is shown.
  if (c.maximized) gtk_window_maximize(w);
  if (c.fullscreen) gtk_window_fullscreen(w);
  // A record without a theme leaves the preference as it stands, even if another window set it.
  if (c.theme) {
    // GTK 3 keeps one theme preference for the whole application.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *c.theme == config::Theme::Dark ? TRUE : FALSE, nullptr);
  }

  // The alpha visual must be chosen before the window is realised. Window and view each paint a
  // background, so both have to be cleared.
  if (c.transparent) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window.get()))) {
      gtk_widget_set_visual(window.get(), visual);
    }
    gtk_widget_set_app_paintable(window.get(), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webview.get(), &clear);
  }
  // Comes after the transparent case on purpose: a colour in the record replaces the clear
  // background of the view.
  if (c.background_color) {
    const GdkRGBA rgba = to_rgba(*c.background_color);
    webkit_web_view_set_background_color(webview.get(), &rgba);
    auto css = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
    GCharPtr<char> text(gdk_rgba_to_string(&rgba));
    const std::string rule = "window { background-color: " + std::string(text.get()) + "; }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    // Added to this window's own style context, so other windows keep their background.
    gtk_style_context_add_provider(gtk_widget_get_style_context(window.get()), GTK_STYLE_PROVIDER(css.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

  // The signal connection owns this copy and deletes it through the destroy callback when the
  // handler goes away.
  auto* functions = new WmFunctions{c.resizable, c.minimizable, c.maximizable, c.closable};
  g_signal_connect_data(window.get(), "realize", G_CALLBACK(apply_wm_functions), functions,
                        [](gpointer data, GClosure*) { delete static_cast<WmFunctions*>(data); },
                        G_CONNECT_AFTER);
  // The handlers receive the runtime as a bare pointer, so it must outlive the window.
  g_signal_connect(window.get(), "delete-event", G_CALLBACK(&GtkRuntime::on_delete_event), this);
  g_signal_connect(window.get(), "destroy", G_CALLBACK(&GtkRuntime::on_destroy), this);
  g_signal_connect(window.get(), "configure-event", G_CALLBACK(&GtkRuntime::on_configure), this);
  g_signal_connect(window.get(), "focus-in-event", G_CALLBACK(&GtkRuntime::on_focus_in), this);
  g_signal_connect(window.get(), "focus-out-event", G_CALLBACK(&GtkRuntime::on_focus_out), this);
  g_signal_connect(window.get(), "notify::scale-factor", G_CALLBACK(&GtkRuntime::on_scale_factor), this);

  gtk_container_add(GTK_CONTAINER(w), GTK_WIDGET(webview.get()));
  // Shown by itself because showing the window does not show its children.
  gtk_widget_show(GTK_WIDGET(webview.get()));

  auto host = std::make_unique<WindowHost>();
  host->label = c.label;
  host->window = std::move(window);
  host->webview = std::move(webview);
  // Taken before the move; the map's unique_ptr keeps the address stable.
  WindowHost* h = host.get();
  windows_.emplace(c.label, std::move(host));

  // A window that starts hidden loads its page too.
  webkit_web_view_load_uri(h->webview.get(), request.url.c_str());
  if (c.visible) {
    // Presenting also asks for the focus; a plain show leaves that to the focus settings made
    // above.
    if (c.focus && c.focusable) gtk_window_present(GTK_WINDOW(h->window.get()));
    else gtk_widget_show(h->window.get());
  }
  return {};
}

}  // namespace halyx::platform::gtk
