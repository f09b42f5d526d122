#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"

#include <cassert>

namespace halyx::platform::gtk {

Result<std::unique_ptr<GtkRuntime>> GtkRuntime::create(const RuntimeOptions& options) {
  int argc = 0;
  char** argv = nullptr;
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("failed to initialize GTK: cannot open display ") + (display ? display : "(DISPLAY is not set)"));
  }
  return std::unique_ptr<GtkRuntime>(new GtkRuntime(options));
}

GtkRuntime::GtkRuntime(const RuntimeOptions& options) : options_(options), proxy_(std::make_shared<GtkProxy>()) {}

GtkRuntime::~GtkRuntime() { proxy_->close(); }

std::shared_ptr<Proxy> GtkRuntime::proxy() { return proxy_; }

int GtkRuntime::run(EventHandler& handler) {
  assert(is_main_thread());
  handler_ = &handler;
  running_ = true;
  // Launching has finished once the loop runs: the ready event is the first thing it delivers.
  proxy_->post([this] { handler_->on_ready(); });
  gtk_main();
  running_ = false;
  proxy_->close();
  return exit_code_;
}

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
