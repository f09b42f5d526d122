#pragma once
// The application manager: the shared state every part reaches through an application handle.
#include <algorithm>
#include <future>
#include <type_traits>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "halyx/app/context.hpp"
#include "halyx/app/resources.hpp"
#include "halyx/app/state.hpp"
#include "halyx/platform/platform.hpp"
#include "halyx/plugins/event/event_bus.hpp"
#include "halyx/plugins/plugin.hpp"

namespace halyx {

struct Call;

struct WebviewInfo {
  std::string window_label;
  // The web view's window origin, fixed from its start address: scheme://host[:port], or "null".
  std::string origin;
  // Native objects held for the web view's pages; released with the web view.
  std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>();
};

// The open windows by label, with their web views.
class WindowRegistry {
 public:
  bool contains(const std::string& label) const {
    std::lock_guard lock(mu_);
    return windows_.count(label) != 0;
  }
  bool add(const std::string& window_label, const std::string& webview_label, std::string origin) {
    std::lock_guard lock(mu_);
    if (!windows_.emplace(window_label, WindowInfo{{webview_label}, std::make_shared<ResourceTable>()}).second) {
      return false;
    }
    webviews_[webview_label] = WebviewInfo{window_label, std::move(origin)};
    return true;
  }
  // The resource table of a window, or nothing when there is no such window.
  std::shared_ptr<ResourceTable> window_resources(const std::string& label) const {
    std::lock_guard lock(mu_);
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.resources;
  }
  // Releases what every window and web view holds for pages.
  void release_resources() {
    std::vector<std::shared_ptr<ResourceTable>> tables;
    {
      std::lock_guard lock(mu_);
      for (auto& [_, w] : windows_) tables.push_back(w.resources);
      for (auto& [_, v] : webviews_) tables.push_back(v.resources);
    }
    for (auto& t : tables) t->clear();
  }
  std::optional<WebviewInfo> webview(const std::string& label) const {
    std::lock_guard lock(mu_);
    auto it = webviews_.find(label);
    if (it == webviews_.end()) return std::nullopt;
    return it->second;
  }
  // Removes the window and its web views; returns how many windows remain.
  std::size_t remove(const std::string& label) {
    std::lock_guard lock(mu_);
    if (auto it = windows_.find(label); it != windows_.end()) {
      for (const auto& w : it->second.webviews) webviews_.erase(w);
      windows_.erase(it);
    }
    return windows_.size();
  }
  // Runs `fn(webviews)` under the registry's lock (the set of web views is taken before the event
  // bus's registry).
  template <class F>
  void with_webviews(F&& fn) const {
    std::lock_guard lock(mu_);
    fn(webviews_);
  }
  std::vector<std::string> labels() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& [label, _] : windows_) out.push_back(label);
    return out;
  }

 private:
  mutable std::mutex mu_;
  struct WindowInfo {
    std::vector<std::string> webviews;
    std::shared_ptr<ResourceTable> resources;
  };
  std::map<std::string, WindowInfo> windows_;
  std::map<std::string, WebviewInfo> webviews_;
};

// Who hears menu activations: application-wide handlers first, then each window's handlers.
class MenuEventHandlers {
 public:
  using AppHandler = std::function<void(const std::string& item_id)>;
  using WindowHandler = std::function<void(const std::string& window_label, const std::string& item_id)>;

  void add(AppHandler h) {
    std::lock_guard lock(mu_);
    app_.push_back(std::move(h));
  }
  void add_for_window(const std::string& label, WindowHandler h) {
    std::lock_guard lock(mu_);
    windows_[label].push_back(std::move(h));
  }
  void forget_window(const std::string& label) {
    std::lock_guard lock(mu_);
    windows_.erase(label);
  }
  // Snapshots, so that handlers run without the lock.
  std::vector<AppHandler> app_handlers() const {
    std::lock_guard lock(mu_);
    return app_;
  }
  std::map<std::string, std::vector<WindowHandler>> window_handlers() const {
    std::lock_guard lock(mu_);
    return windows_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<AppHandler> app_;
  std::map<std::string, std::vector<WindowHandler>> windows_;
};

struct Manager {
  Manager(Context ctx, std::string key, std::string transport)
      : context(std::move(ctx)), invoke_key(std::move(key)), transport_script(std::move(transport)),
        pool(std::max(2u, std::thread::hardware_concurrency())), events(*this) {}
  ~Manager() { pool.join(); }

  const Context context;         // read-only after start-up
  const std::string invoke_key;  // secret: never logged or written
  const std::string transport_script;  // rendered once per run (it carries the invoke key)
  std::mutex access_table_lock;  // taken for each access check, before the window registry's lock
  boost::asio::thread_pool pool; // command handlers and the content scheme run here
  PluginStore plugins;
  // The application's own commands (those without the "plugin:" prefix): true when it knows the
  // command and then owns the reply.
  std::function<bool(Call&)> app_command_handler;
  WindowRegistry windows;
  ResourceTable app_resources;  // native objects held for pages, application-wide
  EventBus events;
  MenuEventHandlers menu_events;
  StateStore state;

  // Set once the native runtime exists. The runtime itself is used on the main thread only; any
  // other thread posts through the proxy.
  platform::Runtime* runtime = nullptr;
  std::shared_ptr<platform::Proxy> proxy;
  std::thread::id main_thread;

  // Runs script in the web view (held until its first page commits); false once the loop has ended.
  bool evaluate_script(const std::string& webview_label, std::string script) {
    return proxy && proxy->post([this, webview_label, script = std::move(script)] {
      if (runtime) runtime->evaluate_script(webview_label, script);
    });
  }
};

// A cheap, copyable reference to the application manager.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<Manager> m) : m_(std::move(m)) {}
  Manager& manager() const { return *m_; }
  const Context& context() const { return m_->context; }
  const config::AppConfig& config() const { return m_->context.config; }
  StateStore& state() const { return m_->state; }
  bool post(std::function<void()> task) const { return m_->proxy && m_->proxy->post(std::move(task)); }
  // Runs `task` on the task pool.
  void spawn(std::function<void()> task) const { boost::asio::post(m_->pool, std::move(task)); }
  // Runs script in the web view (held until its first page commits); false once the loop has ended.
  bool evaluate_script(const std::string& webview_label, std::string script) const {
    return m_->evaluate_script(webview_label, std::move(script));
  }
  EventBus& events() const { return m_->events; }
  bool on_main_thread() const { return std::this_thread::get_id() == m_->main_thread; }

  // Runs `fn(runtime)` on the main thread and waits for its result (at once when already there).
  // For handlers on the task pool; fails once the event loop has ended.
  template <class F>
  auto run_on_main(F fn) const -> Result<decltype(fn(std::declval<platform::Runtime&>()))> {
    using T = decltype(fn(std::declval<platform::Runtime&>()));
    if (on_main_thread()) {
      if (!m_->runtime) return fail("the application has ended");
      if constexpr (std::is_void_v<T>) {
        fn(*m_->runtime);
        return {};
      } else {
        return fn(*m_->runtime);
      }
    }
    auto done = std::make_shared<std::promise<Result<T>>>();
    auto future = done->get_future();
    const bool posted = post([m = m_, done, fn = std::move(fn)]() mutable {
      if (!m->runtime) return done->set_value(fail("the application has ended"));
      if constexpr (std::is_void_v<T>) {
        fn(*m->runtime);
        done->set_value(Result<T>{});
      } else {
        done->set_value(fn(*m->runtime));
      }
    });
    if (!posted) return fail("the application has ended");
    return future.get();
  }

 private:
  std::shared_ptr<Manager> m_;
};

}  // namespace halyx
