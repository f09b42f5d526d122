#pragma once
// The predefined menu items (system items with built-in texts, shortcuts and actions) and the default
// application menu as data: what is created, in which order, under which identifiers. The native
// menus are built from this.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halyx::menu {

// What a menu object is: a top-level menu, a plain item, a predefined (system) item, a submenu, a
// check item, an item with an icon.
enum class ItemKind { Menu, MenuItem, Predefined, Submenu, Check, Icon };
std::string_view item_kind_name(ItemKind kind);

// One of the system's named images (as menu icons).
struct NativeIcon {
  std::string name;
  friend bool operator==(const NativeIcon&, const NativeIcon&) = default;
};

enum class Predefined {
  Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, Hide, HideOthers, ShowAll,
  CloseWindow, Quit, About, Services, BringAllToFront
};

// By the exact name pages use ("SelectAll", "CloseWindow", …); nothing for any other text.
std::optional<Predefined> predefined_from_name(std::string_view name);
std::string_view predefined_name(Predefined kind);

// The text an item of this kind gets when none is given (before the mnemonic step). Hide, Quit and
// About name the application ("Quit Quorvane"); without a name they are "Hide", "Quit", "About".
std::string builtin_text(Predefined kind, std::string_view application_name);

// The item's keyboard shortcut as an accelerator text, or nothing. `mac`: the macOS shortcuts (Command
// is the primary modifier there, Control elsewhere; full screen is Control+Command+F there, F11 elsewhere).
std::optional<std::string> builtin_shortcut(Predefined kind, bool mac);

// One node of the default menu: the menu itself, a submenu, or a predefined item.
struct DefaultMenuNode {
  std::string id;
  std::string title;                     // submenus; the menu and items have none
  std::optional<Predefined> item;        // predefined items
  std::vector<DefaultMenuNode> children; // the menu and submenus
};

// Identifiers the Window and Help submenus always have (the system fills those menus).
inline constexpr std::string_view kWindowMenuId = "__halyx_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__halyx_help_menu__";

// The default application menu: application (titled with the package name), File, Edit, View,
// Window and Help submenus, their items created in the fixed order that decides the identifiers
// `next_id` hands out.
DefaultMenuNode default_menu(std::string_view package_name, const std::function<std::string()>& next_id);

}  // namespace halyx::menu
