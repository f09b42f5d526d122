#pragma once
// Texts of menu items: keyboard shortcuts (accelerators) read from page text, and the mnemonic step
// that every item title passes before it is shown.
#include <string>
#include <string_view>

#include "halyx/core/result.hpp"

namespace halyx::menu {

// A keyboard shortcut: modifiers, then one key.
struct Accelerator {
  bool shift = false, control = false, alt = false, super = false;  // super: the Command key on macOS
  std::string key;  // the key's name: "A"…"Z", "0"…"9", "F1"…"F24", "Enter", "Comma", …
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// Reads "Shift + Alt + K", "CmdOrCtrl+Q", "F11": modifiers first, then exactly one key, joined with
// "+"; names are matched without regard to case and blanks around them are ignored. "CmdOrCtrl" (and
// "CommandOrControl") is the Command key where `command_is_primary`, else Control. The texts of the
// failures are fixed: pages see them.
Result<Accelerator> parse_accelerator(std::string_view text, bool command_is_primary);

// An item title as shown: "&&" becomes "&", every other "&" (a mnemonic marker) is removed.
std::string shown_text(std::string_view title);

}  // namespace halyx::menu
