/*
 * Keeps the handlers for menu activations behind one lock and hands out copies of them for the
 * caller to run.
 */
#pragma once
// Who hears menu activations: application-wide handlers first, then each window's handlers.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace halyx {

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
  // Copies already handed out keep their handlers, so one taken before this call can still run
  // them afterwards.
  void forget_window(const std::string& label) {
    std::lock_guard lock(mu_);
    windows_.erase(label);
  }
  // Snapshots, so that handlers run without the lock.
  std::vector<AppHandler> app_handlers() const {
    std::lock_guard lock(mu_);
    return app_;
  }
  // Copies the whole map, so a handler may add or forget handlers while the caller goes through
  // it.
  std::map<std::string, std::vector<WindowHandler>> window_handlers() const {
    std::lock_guard lock(mu_);
    return windows_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<AppHandler> app_;
  std::map<std::string, std::vector<WindowHandler>> windows_;
};

}  // namespace halyx
