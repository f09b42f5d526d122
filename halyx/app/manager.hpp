#pragma once
// The application manager: the shared state every part reaches through an application handle.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "halyx/app/context.hpp"
#include "halyx/app/state.hpp"
#include "halyx/platform/platform.hpp"
#include "halyx/plugins/plugin.hpp"

namespace halyx {

// The open windows by label, with the labels of their web views.
class WindowRegistry {
 public:
  bool contains(const std::string& label) const {
    std::lock_guard lock(mu_);
    return windows_.count(label) != 0;
  }
  bool add(const std::string& label, std::vector<std::string> webviews) {
    std::lock_guard lock(mu_);
    return windows_.emplace(label, std::move(webviews)).second;
  }
  // Removes the window; returns how many windows remain.
  std::size_t remove(const std::string& label) {
    std::lock_guard lock(mu_);
    windows_.erase(label);
    return windows_.size();
  }
  std::vector<std::string> labels() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const auto& [label, _] : windows_) out.push_back(label);
    return out;
  }

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::vector<std::string>> windows_;
};

struct Manager {
  Manager(Context ctx, std::string key) : context(std::move(ctx)), invoke_key(std::move(key)) {}

  const Context context;         // read-only after start-up
  const std::string invoke_key;  // secret: never logged or written
  PluginStore plugins;
  WindowRegistry windows;
  StateStore state;

  // Set once the native runtime exists. The runtime itself is used on the main thread only; any
  // other thread posts through the proxy.
  platform::Runtime* runtime = nullptr;
  std::shared_ptr<platform::Proxy> proxy;
  std::thread::id main_thread;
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
  bool on_main_thread() const { return std::this_thread::get_id() == m_->main_thread; }

 private:
  std::shared_ptr<Manager> m_;
};

}  // namespace halyx
