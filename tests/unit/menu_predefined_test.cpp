// The predefined menu items and the default application menu as data.
#include <gtest/gtest.h>

#include "halyx/core/menu_predefined.hpp"
#include "halyx/core/menu_text.hpp"

using namespace halyx::menu;

// Each name makes a round trip: predefined_from_name gives the kind, and predefined_name must give
// the same name back. The kind then yields its text and shortcuts; the text goes through
// shown_text so that the table can hold it without mnemonic marks.
TEST(MenuPredefined, NamesTextsAndShortcuts) {
  struct Case {
    const char* name;
    const char* shown;  // after the mnemonic step, for the application "Quorvane"
    const char* mac;    // shortcut on macOS ("" for none)
    const char* other;  // elsewhere
  } cases[] = {
      {"Separator", "", "", ""},
      {"Copy", "Copy", "CmdOrCtrl+C", "CmdOrCtrl+C"},
      {"Cut", "Cut", "CmdOrCtrl+X", "CmdOrCtrl+X"},
      {"SelectAll", "Select All", "CmdOrCtrl+A", "CmdOrCtrl+A"},
      {"Redo", "Redo", "Shift+CmdOrCtrl+Z", "Shift+CmdOrCtrl+Z"},
      {"Maximize", "Zoom", "", ""},
      {"Fullscreen", "Toggle Full Screen", "Ctrl+Cmd+F", "F11"},
      {"Hide", "Hide Quorvane", "CmdOrCtrl+H", "CmdOrCtrl+H"},
      {"HideOthers", "Hide Others", "Alt+CmdOrCtrl+H", "Alt+CmdOrCtrl+H"},
      {"CloseWindow", "Close Window", "CmdOrCtrl+W", "CmdOrCtrl+W"},
      {"Quit", "Quit Quorvane", "CmdOrCtrl+Q", "CmdOrCtrl+Q"},
      {"About", "About Quorvane", "", ""},
      {"BringAllToFront", "Bring All to Front", "", ""},
  };
  for (const auto& c : cases) {
    auto kind = predefined_from_name(c.name);
    ASSERT_TRUE(kind) << c.name;
    EXPECT_EQ(predefined_name(*kind), c.name);
    EXPECT_EQ(shown_text(builtin_text(*kind, "Quorvane")), c.shown) << c.name;
    // The flag is true for macOS. A kind without a shortcut gives an empty optional, which
    // value_or turns into the table's "", as for Separator or About.
    EXPECT_EQ(builtin_shortcut(*kind, true).value_or(""), c.mac) << c.name;
    EXPECT_EQ(builtin_shortcut(*kind, false).value_or(""), c.other) << c.name;
    // Every shortcut reads as an accelerator on both kinds of platform.
    for (bool mac : {true, false}) {
      if (auto s = builtin_shortcut(*kind, mac)) {
        EXPECT_TRUE(parse_accelerator(*s, mac)) << *s;
      }
    }
  }
  // Names are exact; without an application name the texts are the words alone.
  for (const char* other : {"copy", "Select All", "About ", ""}) EXPECT_FALSE(predefined_from_name(other)) << other;
  EXPECT_EQ(builtin_text(Predefined::Quit, ""), "Quit");
  // Spaces after the name are trimmed but those before it are kept: "About " and "  Spaced" leave
  // three spaces between the words.
  EXPECT_EQ(builtin_text(Predefined::About, "  Spaced  "), "About   Spaced");
}

TEST(MenuPredefined, TheDefaultMenuInOrderWithItsIdentifiers) {
  int counter = 0;
  // The counter hands out 1, 2, 3 and so on, so an id records when its node was made. A submenu
  // takes its number after its items: the application submenu's items get 5 to 12 and the submenu
  // itself 13. Window and Help have fixed ids and use up no number.
  const DefaultMenuNode menu = default_menu("Quorvane", [&] { return std::to_string(++counter); });
  EXPECT_EQ(menu.id, "26");  // created last
  std::vector<std::string> titles, ids;
  for (const auto& sub : menu.children) {
    titles.push_back(sub.title);
    ids.push_back(sub.id);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Quorvane", "File", "Edit", "View", "Window", "Help"}));
  EXPECT_EQ(ids, (std::vector<std::string>{"13", "15", "23", "25", "__halyx_window_menu__", "__halyx_help_menu__"}));
  const auto kinds = [](const DefaultMenuNode& sub) {
    std::vector<std::string> out;
    // The item is dereferenced without a check, so this helper suits only submenus whose children
    // are all predefined items.
    for (const auto& i : sub.children) out.push_back(std::string(predefined_name(*i.item)) + "#" + i.id);
    return out;
  };
  using V = std::vector<std::string>;
  // The Window submenu stands fifth in the bar, yet its items are made first and take 1 to 4.
  EXPECT_EQ(kinds(menu.children[4]), (V{"Minimize#1", "Maximize#2", "Separator#3", "CloseWindow#4"}));
  EXPECT_EQ(kinds(menu.children[0]), (V{"About#5", "Separator#6", "Services#7", "Separator#8", "Hide#9", "HideOthers#10",
                                        "Separator#11", "Quit#12"}));
  EXPECT_EQ(kinds(menu.children[1]), (V{"CloseWindow#14"}));
  EXPECT_EQ(kinds(menu.children[2]), (V{"Undo#16", "Redo#17", "Separator#18", "Cut#19", "Copy#20", "Paste#21",
                                        "SelectAll#22"}));
  EXPECT_EQ(kinds(menu.children[3]), (V{"Fullscreen#24"}));
  EXPECT_TRUE(menu.children[5].children.empty());
}
