#pragma once
// The GTK 3 + WebKitGTK backend of the platform layer. Include only from this folder and from the
// runtime factory.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "halyx/platform/gtk/gobject_ptr.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::platform::gtk {

class GtkProxy;

// The native objects of one window: the toplevel and its web view.
struct WindowHost {
  std::string label;
  GObjectPtr<GtkWidget> window;
  GObjectPtr<WebKitWebView> webview;
};

class GtkRuntime final : public Runtime {
 public:
  static Result<std::unique_ptr<GtkRuntime>> create(const RuntimeOptions& options);
  ~GtkRuntime() override;

  std::shared_ptr<Proxy> proxy() override;
  int run(EventHandler& handler) override;
  void request_exit(int code) override;
  Status create_window(const WindowRequest& request) override;
  void destroy_window(const std::string& label) override;

 private:
  explicit GtkRuntime(const RuntimeOptions& options);

  // The web context a web view with these settings shares with its like: the default store, an
  // ephemeral one (incognito), or one rooted in a data folder, each with or without a proxy.
  Result<WebKitWebContext*> web_context(const config::WindowConfig& config);
  void prepare_context(WebKitWebContext* ctx);

  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  WindowHost* host_of(GtkWidget* window);

  RuntimeOptions options_;
  std::shared_ptr<GtkProxy> proxy_;
  EventHandler* handler_ = nullptr;
  int exit_code_ = 0;
  bool running_ = false;
  std::map<std::string, GObjectPtr<WebKitWebContext>> contexts_;
  std::map<std::string, std::unique_ptr<WindowHost>> windows_;
};

}  // namespace halyx::platform::gtk
