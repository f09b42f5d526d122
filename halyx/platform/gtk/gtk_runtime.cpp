// The GTK runtime: the event loop, exit and quit, and what happens when a window is closed or gone.
#include "halyx/platform/gtk/gtk_runtime.hpp"

#include <gdk/gdkwayland.h>
#include <glib-unix.h>

#include <unistd.h>

#include <cassert>
#include <csignal>
#include <string_view>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {

namespace {

// The application's name, for the one message below.
std::string& application_name() {
  static std::string name;
  return name;
}

// The engine ends the process with a fatal log message when a web content process cannot be
// started in its sandbox at all: bubblewrap failed (in a container or chroot whose root is not a mount
// point of its own, or where namespaces are not allowed), is missing, or its D-Bus proxy could not
// start. Those messages blame an "auxiliary process"; the user gets one that names the cause and
// what to do instead. The sandbox is never turned off here.
constexpr std::string_view kLaunchFailures[] = {"readPIDFromPeer", "Unable to spawn a new child process",
                                                "Failed to fully launch dbus-proxy"};

GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if (level & G_LOG_LEVEL_ERROR) {
    for (gsize i = 0; i < count; ++i) {
      if (std::string_view(fields[i].key) != "MESSAGE" || fields[i].length != -1) continue;
      const std::string_view message(static_cast<const char*>(fields[i].value));
      bool launch_failed = false;
      for (std::string_view failure : kLaunchFailures) launch_failed |= message.find(failure) != std::string_view::npos;
      if (!launch_failed) break;
      const std::string text =
          application_name() +
          ": the web content process could not be started in its sandbox (bubblewrap), so no page can be "
          "shown. This happens in containers and chroots whose root is not a mount point of its own, where "
          "user namespaces are not allowed, or when bubblewrap (bwrap) is missing. Start the app where "
          "bubblewrap works (for a chroot, bind-mount its root onto itself first; for a container, allow it "
          "to create namespaces).\n";
      (void)!write(STDERR_FILENO, text.data(), text.size());
      _exit(101);
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

Result<std::unique_ptr<GtkRuntime>> GtkRuntime::create(const RuntimeOptions& options) {
  application_name() = options.application_name.empty() ? "the application" : options.application_name;
  g_log_set_writer_func(&write_log, nullptr, nullptr);
  // Where the session offers X beside Wayland (XWayland), X: there every window command keeps its effect
  // (positions, centring, keeping above), which Wayland compositors do not let clients have. With only
  // Wayland the app runs natively on it. A GDK_BACKEND of the user's choosing always wins.
  if (!g_getenv("GDK_BACKEND")) gdk_set_allowed_backends("x11,wayland");
#ifdef HALYX_DEVELOPMENT_BUILD
  // The engine starts its remote inspector with its first web context when this is set: a page of
  // the inspectable web views, served on the loopback address only.
  if (options.remote_inspector_port) {
    const std::string address = "127.0.0.1:" + std::to_string(options.remote_inspector_port);
    g_setenv("WEBKIT_INSPECTOR_HTTP_SERVER", address.c_str(), TRUE);
  }
#endif
  int argc = 0;
  char** argv = nullptr;
  if (!gtk_init_check(&argc, &argv)) {
    const auto named = [](const char* variable) {
      const char* value = g_getenv(variable);
      return std::string(variable) + (value ? std::string("=") + value : " is not set");
    };
    return fail("failed to initialize GTK: cannot open display (" + named("DISPLAY") + ", " + named("WAYLAND_DISPLAY") + ")");
  }
  auto rt = std::unique_ptr<GtkRuntime>(new GtkRuntime(options));
  rt->wayland_ = GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
  rt->watch_appearance();
  gdk_event_handler_set(&GtkRuntime::on_gdk_event, rt.get(), nullptr);
  // The network back: a product page that could not be loaded is tried again at once.
  rt->network_handler_ =
      connect<&GtkRuntime::on_network_changed>(g_network_monitor_get_default(), "network-changed", rt.get());
  return rt;
}

void GtkRuntime::on_gdk_event(GdkEvent* event, gpointer data) {
  auto* rt = static_cast<GtkRuntime*>(data);
  // The time of the user's latest input, for the events the application makes for itself.
  if (const guint32 time = gdk_event_get_time(event); time != GDK_CURRENT_TIME) rt->last_event_time_ = time;
  // GTK drops a close request for a window while a menu holds the grab in its group (a menu left
  // open, or one a page popped up): the window's menus close first, then it proceeds.
  if (event->type == GDK_DELETE) {
    gpointer widget = nullptr;
    if (event->any.window) gdk_window_get_user_data(event->any.window, &widget);
    if (widget && GTK_IS_WINDOW(widget)) rt->dismiss_menus(GTK_WIDGET(widget));
  }
  gtk_main_do_event(event);
}

void GtkRuntime::request_close(GtkWidget* window) {
  // As the window manager's close button asks: through the event queue, so that it passes
  // on_gdk_event as theirs does (gtk_window_close hands its request to GTK directly).
  GdkEvent* request = gdk_event_new(GDK_DELETE);
  request->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  request->any.send_event = TRUE;
  gdk_event_put(request);
  gdk_event_free(request);
}

GtkRuntime::GtkRuntime(const RuntimeOptions& options) : options_(options), proxy_(std::make_shared<GtkProxy>()) {}

GtkRuntime::~GtkRuntime() {
  // GTK's own handling again, with nothing of ours.
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  if (network_handler_) g_signal_handler_disconnect(g_network_monitor_get_default(), network_handler_);
  proxy_->close();
}

std::shared_ptr<Proxy> GtkRuntime::proxy() { return proxy_; }

int GtkRuntime::run(EventHandler& handler) {
  assert(is_main_thread());
  handler_ = &handler;
  running_ = true;
  // Launching has finished once the loop runs: the ready event is the first thing it delivers. What
  // the desktop session offers is asked for after it, so the first window's page is on its way first.
  proxy_->post([this] {
    handler_->on_ready();
    connect_session();
  });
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

void GtkRuntime::report_window_event(GtkWidget* window, const WindowEvent& event) {
  WindowHost* host = host_of(window);
  if (host && handler_) handler_->on_window_event(host->label, event);
}

WindowHost* GtkRuntime::host_of(GtkWidget* window) {
  for (auto& [label, host] : windows_)
    if (host->window.get() == window) return host.get();
  return nullptr;
}

void GtkRuntime::destroy_window(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it != windows_.end()) gtk_widget_destroy(it->second->window.get());
}

gboolean GtkRuntime::on_delete_event(GtkWidget* widget, GdkEvent*, GtkRuntime* rt) {
  WindowHost* host = rt->host_of(widget);
  if (!host) return FALSE;
  const std::string label = host->label;
  if (!rt->handler_->on_close_requested(label)) gtk_widget_destroy(widget);
  return TRUE;  // the core decided; GTK's default handler must not destroy on its own
}

void GtkRuntime::on_destroy(GtkWidget* widget, GtkRuntime* rt) {
  WindowHost* host = rt->host_of(widget);
  if (!host) return;
  const std::string label = host->label;
  // Our references go once GTK has finished destroying the widgets; the window's web views go with it.
  for (WebviewHost* view : rt->webviews_in(label)) rt->forget_webview(view->label);
  auto node = rt->windows_.extract(label);
  rt->proxy_->post([held = std::shared_ptr<WindowHost>(std::move(node.mapped()))] {});
  if (rt->handler_) rt->handler_->on_destroyed(label);
}

}  // namespace halyx::platform::gtk
