#pragma once
// Menus as the native side shows them: a whole menu at one moment (the native menus are rebuilt
// from these), and what the user's choice of an item reports back.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "halyx/config/app_config.hpp"
#include "halyx/core/menu_predefined.hpp"

namespace halyx::menu {

// An icon as the native menu shows it: a named system image, or pixels.
using ShownIcon = std::variant<NativeIcon, config::Image>;

// What the standard About panel shows; absent fields are the system's own.
struct AboutInfo {
  std::optional<std::string> name, version, short_version, comments, copyright, license, website, website_label,
      credits;
  std::optional<std::vector<std::string>> authors;
  std::optional<config::Image> icon;
  friend bool operator==(const AboutInfo&, const AboutInfo&) = default;
};

struct MenuSnapshot {
  std::uint64_t serial = 0;  // the menu object's, unique in the run (identifiers need not be)
  std::string id;
  ItemKind kind = ItemKind::Menu;
  std::string text;  // as given (the mnemonic step is the native side's)
  bool enabled = true, checked = false;
  std::optional<std::string> accelerator;
  std::optional<Predefined> predefined;
  std::optional<ShownIcon> icon;
  std::optional<AboutInfo> about;  // About items
  std::vector<MenuSnapshot> children;
  friend bool operator==(const MenuSnapshot&, const MenuSnapshot&) = default;
};

}  // namespace halyx::menu

namespace halyx::platform {

// The user chose a menu item (not a predefined one: those act natively and report nothing).
struct MenuActivation {
  std::string id;
  std::uint64_t serial = 0;
  std::optional<bool> checked;  // a check item's new state
};

// A native menu item as the user sees it (introspection for test builds and diagnostics): its shown
// text, its shortcut as the toolkit writes it, and where it sits in the window (logical pixels from
// the window's top-left corner; menu bar items only).
struct ShownMenuItem {
  std::string text, shortcut;
  bool separator = false, enabled = true, checked = false, submenu = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<ShownMenuItem> children;
};

}  // namespace halyx::platform
