#pragma once
// The menus the application shows: its menu bar, the windows' own menus and the submenu that lists
// the open windows; and keeping the native menus in step with the menu objects they were built from.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "halyx/services/main_thread.hpp"
#include "halyx/services/menus.hpp"

namespace halyx {

class InstalledMenus {
 public:
  using MenuPtr = std::shared_ptr<menu::MenuObject>;
  explicit InstalledMenus(const MainThread& main) : main_(main) {}

  // Each answers the menu it replaced (null when there was none). The native menus follow once
  // `apply` runs on the main thread.
  MenuPtr set_app_menu(MenuPtr menu);
  MenuPtr app_menu() const;
  MenuPtr set_window_menu(const std::string& window_label, MenuPtr menu);
  // The submenus the system fills: with the open windows, and (on macOS) with its help search.
  void set_window_list_menu(MenuPtr submenu);
  void set_help_menu(MenuPtr submenu);
  // The window is gone: its menu goes (a new window under its label starts with the application's).
  void forget_window(const std::string& window_label);

  // A menu object changed: the native menus are brought up to date on the main thread, once for a
  // burst of changes.
  void changed();
  // Main thread: hands the native side the menus as they are now (it rebuilds what differs).
  void apply(platform::Runtime& runtime);

 private:
  const MainThread& main_;
  mutable std::mutex mu_;
  MenuPtr app_, window_list_, help_;
  std::map<std::string, MenuPtr> windows_;
  std::atomic<bool> pending_{false};
};

}  // namespace halyx
