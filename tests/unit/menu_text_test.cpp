// Menu item texts: keyboard shortcuts read from page text, with their three failure texts, and the
// mnemonic step.
#include <gtest/gtest.h>

#include "halyx/core/menu_text.hpp"

using halyx::menu::Accelerator;
using halyx::menu::parse_accelerator;
using halyx::menu::shown_text;

TEST(MenuText, AcceleratorsReadModifiersThenOneKey) {
  struct Case {
    const char* text;
    // True makes CmdOrCtrl mean the command key, false the control key: the two "CmdOrCtrl+Q" rows
    // set the fourth flag and the second.
    bool command_is_primary;
    // The flags stand for Shift, Control, Alt and Command or Super, in that order whatever the
    // order in the text: "ctrl+shift+z" gives true, true, false, false. The key is stored under
    // one fixed spelling, so "z" becomes "Z", "esc" becomes "Escape" and "," becomes "Comma".
    Accelerator expected;
  } cases[] = {
      {"Shift + Alt + K", false, {true, false, true, false, "K"}},
      {"CmdOrCtrl+Q", true, {false, false, false, true, "Q"}},
      {"CmdOrCtrl+Q", false, {false, true, false, false, "Q"}},
      {"ctrl+shift+z", false, {true, true, false, false, "Z"}},
      {"F11", false, {false, false, false, false, "F11"}},
      {"Control+Command+F", true, {false, true, false, true, "F"}},
      {"Alt+ArrowUp", false, {false, false, true, false, "ArrowUp"}},
      {"Option+esc", false, {false, false, true, false, "Escape"}},
      {"Super+,", false, {false, false, false, true, "Comma"}},
      {"Ctrl+Numpad7", false, {false, true, false, false, "Numpad7"}},
  };
  for (const auto& c : cases) {
    auto got = parse_accelerator(c.text, c.command_is_primary);
    ASSERT_TRUE(got) << c.text << ": " << got.error();
    EXPECT_EQ(*got, c.expected) << c.text;
  }
}

TEST(MenuText, AcceleratorsThatDoNotParseSayWhy) {
  const std::string format_tail =
      ", an accelerator should have the modifiers first and only one main key, for example: \"Shift + Alt + K\"";
  struct Case {
    const char* text;
    // A format error quotes the whole text, an unknown key only the token at fault. Empty tokens
    // fail in their own way: "Ctrl++" has nothing after either plus, and the blank in "Ctrl+ "
    // counts as nothing.
    std::string error;
  } cases[] = {
      {"K+Shift", "Invalid accelerator format: \"K+Shift\"" + format_tail},
      {"Ctrl+K+L", "Invalid accelerator format: \"Ctrl+K+L\"" + format_tail},
      {"Shift", "Invalid accelerator format: \"Shift\"" + format_tail},
      {"Ctrl+Banana", "Couldn't recognize \"Banana\" as a valid key for an accelerator"},
      {"Ctrl+F25", "Couldn't recognize \"F25\" as a valid key for an accelerator"},
      {"Ctrl++", "Found empty token while parsing accelerator: \"Ctrl++\""},
      {"", "Found empty token while parsing accelerator: \"\""},
      {"Ctrl+ ", "Found empty token while parsing accelerator: \"Ctrl+ \""},
  };
  for (const auto& c : cases) {
    auto got = parse_accelerator(c.text, false);
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error(), c.error) << c.text;
  }
}

TEST(MenuText, TheMnemonicStep) {
  // Read from left to right, a pair "&&" becomes one "&" and a single "&" is dropped: in "&&&x"
  // the first two give "&" and the third vanishes before the x.
  const std::pair<const char*, const char*> cases[] = {
      {"&Copy", "Copy"}, {"Cu&t", "Cut"}, {"Select &All", "Select All"}, {"Salt && Pepper", "Salt & Pepper"},
      {"&&&x", "&x"},   {"trailing&", "trailing"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(shown_text(in), out) << in;
}
