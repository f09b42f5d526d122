#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"

#include <glib-unix.h>

#include <csignal>

#include <cassert>

namespace halyx::platform::gtk {

Result<std::unique_ptr<GtkRuntime>> GtkRuntime::create(const RuntimeOptions& options) {
  int argc = 0;
  char** argv = nullptr;
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("failed to initialize GTK: cannot open display ") + (display ? display : "(DISPLAY is not set)"));
  }
  auto rt = std::unique_ptr<GtkRuntime>(new GtkRuntime(options));
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(&GtkRuntime::on_theme), rt.get());
  }
  return rt;
}

GtkRuntime::GtkRuntime(const RuntimeOptions& options) : options_(options), proxy_(std::make_shared<GtkProxy>()) {}

GtkRuntime::~GtkRuntime() { proxy_->close(); }

void GtkRuntime::report(GtkWidget* window, const WindowEvent& event) {
  WindowHost* host = host_of(window);
  if (host && handler_) handler_->on_window_event(host->label, event);
}

gboolean GtkRuntime::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer self) {
  auto* rt = static_cast<GtkRuntime*>(self);
  WindowHost* host = rt->host_of(widget);
  if (!host) return FALSE;
  // Pages hear physical pixels: logical ones times the window's scale factor.
  const int scale = gtk_widget_get_scale_factor(widget);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  if (event->width != host->width || event->height != host->height) {
    host->width = event->width;
    host->height = event->height;
    WindowEvent e{WindowEvent::Kind::Resized};
    e.width = static_cast<std::uint32_t>(event->width * scale);
    e.height = static_cast<std::uint32_t>(event->height * scale);
    rt->report(widget, e);
  }
  if (x != host->x || y != host->y) {
    const bool first = host->x == INT32_MIN;
    host->x = x;
    host->y = y;
    if (!first) {
      WindowEvent e{WindowEvent::Kind::Moved};
      e.x = x * scale;
      e.y = y * scale;
      rt->report(widget, e);
    }
  }
  return FALSE;
}

gboolean GtkRuntime::on_focus_in(GtkWidget* widget, GdkEvent*, gpointer self) {
  static_cast<GtkRuntime*>(self)->report(widget, WindowEvent{WindowEvent::Kind::Focused});
  return FALSE;
}

gboolean GtkRuntime::on_focus_out(GtkWidget* widget, GdkEvent*, gpointer self) {
  static_cast<GtkRuntime*>(self)->report(widget, WindowEvent{WindowEvent::Kind::Blurred});
  return FALSE;
}

void GtkRuntime::on_scale_factor(GObject* widget, GParamSpec*, gpointer self) {
  GtkWidget* w = GTK_WIDGET(widget);
  const int scale = gtk_widget_get_scale_factor(w);
  WindowEvent e{WindowEvent::Kind::ScaleChanged};
  e.scale_factor = scale;
  e.width = static_cast<std::uint32_t>(gtk_widget_get_allocated_width(w) * scale);
  e.height = static_cast<std::uint32_t>(gtk_widget_get_allocated_height(w) * scale);
  static_cast<GtkRuntime*>(self)->report(w, e);
}

void GtkRuntime::on_theme(GObject* settings, GParamSpec*, gpointer self) {
  auto* rt = static_cast<GtkRuntime*>(self);
  gboolean dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  WindowEvent e{WindowEvent::Kind::ThemeChanged};
  e.dark = dark;
  for (auto& [_, host] : rt->windows_) rt->report(host->window.get(), e);
}

std::shared_ptr<Proxy> GtkRuntime::proxy() { return proxy_; }

int GtkRuntime::run(EventHandler& handler) {
  assert(is_main_thread());
  handler_ = &handler;
  running_ = true;
  // Launching has finished once the loop runs: the ready event is the first thing it delivers.
  proxy_->post([this] { handler_->on_ready(); });
  // The system asks the application to quit (logging out, a service manager stopping it).
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(sig, [](gpointer self) -> gboolean {
      static_cast<GtkRuntime*>(self)->quit();
      return G_SOURCE_CONTINUE;
    }, this);
  }
  gtk_main();
  running_ = false;
  proxy_->close();
  return exit_code_;
}

void GtkRuntime::quit() { request_exit(0); }

void GtkRuntime::request_exit(int code) {
  assert(is_main_thread());
  exit_code_ = code;
  if (running_) gtk_main_quit();
}

void GtkRuntime::destroy_window(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it != windows_.end()) gtk_widget_destroy(it->second->window.get());
}

WindowHost* GtkRuntime::host_of(GtkWidget* window) {
  for (auto& [label, host] : windows_)
    if (host->window.get() == window) return host.get();
  return nullptr;
}

gboolean GtkRuntime::on_delete_event(GtkWidget* widget, GdkEvent*, gpointer self) {
  auto* rt = static_cast<GtkRuntime*>(self);
  WindowHost* host = rt->host_of(widget);
  if (!host) return FALSE;
  const std::string label = host->label;
  if (!rt->handler_->on_close_requested(label)) gtk_widget_destroy(widget);
  return TRUE;  // the core decided; GTK's default handler must not destroy on its own
}

void GtkRuntime::on_destroy(GtkWidget* widget, gpointer self) {
  auto* rt = static_cast<GtkRuntime*>(self);
  WindowHost* host = rt->host_of(widget);
  if (!host) return;
  const std::string label = host->label;
  // Our references go once GTK has finished destroying the widget.
  auto node = rt->windows_.extract(label);
  rt->proxy_->post([held = std::shared_ptr<WindowHost>(std::move(node.mapped()))] {});
  if (rt->handler_) rt->handler_->on_destroyed(label);
}

}  // namespace halyx::platform::gtk
