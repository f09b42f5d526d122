/*
 * Holds the menus the application shows and passes copies of them to the native runtime. The
 * setters only record a menu under the lock; `changed` posts one task to the main thread, where
 * `apply` takes snapshots and hands them over.
 */
#include "halyx/services/installed_menus.hpp"

namespace halyx {

InstalledMenus::MenuPtr InstalledMenus::set_app_menu(MenuPtr menu) {
  std::lock_guard g(mu_);
  std::swap(app_, menu);
  return menu;
}

InstalledMenus::MenuPtr InstalledMenus::app_menu() const {
  std::lock_guard g(mu_);
  return app_;
}

InstalledMenus::MenuPtr InstalledMenus::set_window_menu(const std::string& window_label, MenuPtr menu) {
  std::lock_guard g(mu_);
  std::swap(windows_[window_label], menu);
  return menu;
}

void InstalledMenus::set_window_list_menu(MenuPtr submenu) {
  std::lock_guard g(mu_);
  window_list_ = std::move(submenu);
}

void InstalledMenus::set_help_menu(MenuPtr submenu) {
  std::lock_guard g(mu_);
  help_ = std::move(submenu);
}

void InstalledMenus::forget_window(const std::string& window_label) {
  std::lock_guard g(mu_);
  windows_.erase(window_label);
}

void InstalledMenus::changed() {
  if (pending_.exchange(true)) return;  // already on its way
  (void)main_.post([this] {
    if (platform::Runtime* rt = main_.runtime()) apply(*rt);
  });
}

void InstalledMenus::apply(platform::Runtime& runtime) {
  // Cleared before the menus are read: a change that comes during the snapshots posts another task
  // instead of being lost.
  pending_.store(false);
  std::optional<menu::MenuSnapshot> app;
  std::optional<std::uint64_t> window_list;
  std::map<std::string, menu::MenuSnapshot> windows;
  {
    // The snapshots are taken under the lock, but the runtime is called after it is released, with
    // copies that later changes cannot touch.
    std::lock_guard g(mu_);
    if (app_) app = app_->snapshot();
    if (window_list_) window_list = window_list_->serial();
    for (const auto& [label, menu] : windows_) windows.emplace(label, menu->snapshot());
  }
  runtime.set_window_list_menu(window_list);
  runtime.set_application_menu(std::move(app));
  for (auto& [label, menu] : windows) runtime.set_window_menu(label, std::move(menu));
}

}  // namespace halyx
