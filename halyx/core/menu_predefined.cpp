/*
 * Answers questions about predefined menu items from one fixed table, and lays out the default
 * menu as a tree of plain nodes. Lookups that start from a kind index the table, while the lookup
 * by name searches it. The tree's item nodes carry just an identifier and a kind, so their texts
 * and shortcuts have to be asked for through the lookups. Submenus carry their titles themselves.
 */
#include "halyx/core/menu_predefined.hpp"

#include "halyx/core/text.hpp"

#include <array>
#include <cctype>

namespace halyx::menu {
namespace {

struct KindInfo {
  Predefined kind;
  std::string_view name;
  std::string_view text;  // built-in text; for Hide, Quit and About the word before the name
  std::string_view shortcut;
};

// These names and texts are fixed: pages name the kinds, and users see the texts.
constexpr std::array<KindInfo, 18> kKinds{{
    {Predefined::Separator, "Separator", "", ""},
    {Predefined::Copy, "Copy", "&Copy", "CmdOrCtrl+C"},
    {Predefined::Cut, "Cut", "Cu&t", "CmdOrCtrl+X"},
    {Predefined::Paste, "Paste", "&Paste", "CmdOrCtrl+V"},
    {Predefined::SelectAll, "SelectAll", "Select &All", "CmdOrCtrl+A"},
    {Predefined::Undo, "Undo", "Undo", "CmdOrCtrl+Z"},
    {Predefined::Redo, "Redo", "Redo", "Shift+CmdOrCtrl+Z"},
    {Predefined::Minimize, "Minimize", "&Minimize", "CmdOrCtrl+M"},
    {Predefined::Maximize, "Maximize", "Zoom", ""},
    {Predefined::Fullscreen, "Fullscreen", "Toggle Full Screen", "Ctrl+Cmd+F"},
    {Predefined::Hide, "Hide", "Hide", "CmdOrCtrl+H"},
    {Predefined::HideOthers, "HideOthers", "Hide Others", "Alt+CmdOrCtrl+H"},
    {Predefined::ShowAll, "ShowAll", "Show All", ""},
    {Predefined::CloseWindow, "CloseWindow", "C&lose Window", "CmdOrCtrl+W"},
    {Predefined::Quit, "Quit", "Quit", "CmdOrCtrl+Q"},
    {Predefined::About, "About", "About", ""},
    {Predefined::Services, "Services", "Services", ""},
    {Predefined::BringAllToFront, "BringAllToFront", "Bring All to Front", ""},
}};

// The enumerator's value is the row number, so the rows of kKinds must stand in the order of the
// Predefined enumerators: Copy is 1 and reads row 1. A kind added in one place but not at the same
// position in the other would shift names, texts and shortcuts.
const KindInfo& info(Predefined kind) { return kKinds[static_cast<std::size_t>(kind)]; }


}  // namespace

std::string_view item_kind_name(ItemKind kind) {
  // Indexed by the enumerator's value, so the order must match ItemKind.
  static constexpr std::string_view kNames[] = {"Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"};
  return kNames[static_cast<std::size_t>(kind)];
}

// The match is exact, including case: "Copy" is found, "copy" gives nothing.
std::optional<Predefined> predefined_from_name(std::string_view name) {
  for (const auto& k : kKinds)
    if (k.name == name) return k.kind;
  return std::nullopt;
}

std::string_view predefined_name(Predefined kind) { return info(kind).name; }

std::string builtin_text(Predefined kind, std::string_view application_name) {
  const KindInfo& k = info(kind);
  if (kind == Predefined::Hide || kind == Predefined::Quit || kind == Predefined::About) {
    // The name follows a blank; with no name the text is the word alone.
    const std::string text = std::string(k.text) + " " + std::string(application_name);
    // With an empty name "Quit " is cut back to "Quit". Blanks at the end of a given name go too.
    return std::string(halyx::text::trim(text));
  }
  return std::string(k.text);
}

std::optional<std::string> builtin_shortcut(Predefined kind, bool mac) {
  // The table holds the macOS shortcut for this kind, so the other platforms must be answered
  // before it is read.
  if (kind == Predefined::Fullscreen && !mac) return std::string("F11");
  const std::string_view s = info(kind).shortcut;
  if (s.empty()) return std::nullopt;
  return std::string(s);
}

DefaultMenuNode default_menu(std::string_view package_name, const std::function<std::string()>& next_id) {
  // Takes one identifier per item, separators included.
  const auto item = [&](Predefined kind) { return DefaultMenuNode{next_id(), {}, kind, {}}; };
  const auto items = [&](std::initializer_list<Predefined> kinds) {
    std::vector<DefaultMenuNode> out;
    for (Predefined k : kinds) out.push_back(item(k));
    return out;
  };
  using P = Predefined;
  // Created in this order: the identifiers from the counter follow it.
  DefaultMenuNode window{std::string(kWindowMenuId), "Window", {},
                         items({P::Minimize, P::Maximize, P::Separator, P::CloseWindow})};
  DefaultMenuNode help{std::string(kHelpMenuId), "Help", {}, {}};
  // The items are made in a statement of their own so that they draw identifiers before their
  // submenu does. With a counter starting at 1, the Window items get 1 to 4, these eight items 5
  // to 12 and the application submenu 13; the menu itself comes last with 26. Window and Help have
  // fixed identifiers and draw none.
  auto app_items = items({P::About, P::Separator, P::Services, P::Separator, P::Hide, P::HideOthers, P::Separator, P::Quit});
  DefaultMenuNode app{next_id(), std::string(package_name), {}, std::move(app_items)};
  auto file_items = items({P::CloseWindow});
  DefaultMenuNode file{next_id(), "File", {}, std::move(file_items)};
  auto edit_items = items({P::Undo, P::Redo, P::Separator, P::Cut, P::Copy, P::Paste, P::SelectAll});
  DefaultMenuNode edit{next_id(), "Edit", {}, std::move(edit_items)};
  auto view_items = items({P::Fullscreen});
  DefaultMenuNode view{next_id(), "View", {}, std::move(view_items)};
  DefaultMenuNode menu{next_id(), {}, {}, {}};
  // The order shown differs from the order of creation: Window was made first but stands fifth.
  menu.children = {std::move(app), std::move(file), std::move(edit), std::move(view), std::move(window), std::move(help)};
  return menu;
}

}  // namespace halyx::menu
