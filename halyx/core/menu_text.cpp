/*
 * Turns shortcut texts into Accelerator values and strips mnemonic markers from titles. A shortcut
 * is split at each "+", the tokens before the last must be modifiers, and the last must be a key.
 * Both kinds of token are lowered before they are compared, so the spellings in the table and in
 * the comparisons have to be lower case. Failures come back as message texts in the Result, and
 * the first check that fails decides which one.
 */
#include "halyx/core/menu_text.hpp"

#include "halyx/core/text.hpp"

#include <algorithm>
#include <optional>
#include <cctype>
#include <utility>
#include <vector>

namespace halyx::menu {
namespace {

// Named keys, by their lower-case spellings, and the name they stand for.
constexpr std::pair<std::string_view, std::string_view> kNamedKeys[] = {
    {"backquote", "Backquote"},     {"`", "Backquote"},           {"backslash", "Backslash"},
    {"\\", "Backslash"},            {"bracketleft", "BracketLeft"}, {"[", "BracketLeft"},
    {"bracketright", "BracketRight"}, {"]", "BracketRight"},      {"comma", "Comma"},
    {",", "Comma"},                 {"equal", "Equal"},           {"=", "Equal"},
    {"minus", "Minus"},             {"-", "Minus"},               {"period", "Period"},
    {".", "Period"},                {"quote", "Quote"},           {"'", "Quote"},
    {"semicolon", "Semicolon"},     {";", "Semicolon"},           {"slash", "Slash"},
    {"/", "Slash"},                 {"backspace", "Backspace"},   {"capslock", "CapsLock"},
    {"enter", "Enter"},             {"return", "Enter"},          {"space", "Space"},
    {"tab", "Tab"},                 {"delete", "Delete"},         {"end", "End"},
    {"home", "Home"},               {"insert", "Insert"},         {"pagedown", "PageDown"},
    {"pageup", "PageUp"},           {"printscreen", "PrintScreen"}, {"scrolllock", "ScrollLock"},
    {"arrowdown", "ArrowDown"},     {"down", "ArrowDown"},        {"arrowleft", "ArrowLeft"},
    {"left", "ArrowLeft"},          {"arrowright", "ArrowRight"}, {"right", "ArrowRight"},
    {"arrowup", "ArrowUp"},         {"up", "ArrowUp"},            {"escape", "Escape"},
    {"esc", "Escape"},              {"numlock", "NumLock"},       {"numpadadd", "NumpadAdd"},
    {"numpadsubtract", "NumpadSubtract"}, {"numpadmultiply", "NumpadMultiply"},
    {"numpaddivide", "NumpadDivide"}, {"numpaddecimal", "NumpadDecimal"}, {"numpadenter", "NumpadEnter"},
    {"mediaplaypause", "MediaPlayPause"}, {"audiovolumeup", "AudioVolumeUp"}, {"audiovolumedown", "AudioVolumeDown"},
};

// The key's name, or nothing when it is no key.
std::optional<std::string> key_name(std::string_view token) {
  const std::string l = halyx::text::ascii_lower(token);
  // A single letter or digit is its own name in upper case: "k" gives "K". Other single
  // characters, such as ",", are left to the table.
  if (l.size() == 1 && std::isalnum(static_cast<unsigned char>(l[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(l[0]))));
  }
  // The length limit leaves one or two digits, and they are checked first, so std::stoi can
  // neither throw nor overflow.
  if (l.size() >= 2 && l.size() <= 3 && l[0] == 'f' && std::all_of(l.begin() + 1, l.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    const int n = std::stoi(l.substr(1));
    // The name is rebuilt from the number, so "f05" gives "F5". "f0" and "f25" fall through and
    // end as no key.
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
  }
  // Exactly one digit after "numpad": "numpad7" gives "Numpad7", while "numpadadd" is found in the
  // table.
  if (l.size() == 7 && l.rfind("numpad", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[6]))) {
    return "Numpad" + l.substr(6);
  }
  for (const auto& [spelling, name] : kNamedKeys) {
    if (spelling == l) return std::string(name);
  }
  return std::nullopt;
}

// Applies a modifier name to the accelerator; false when the token is no modifier.
bool apply_modifier(std::string_view token, bool command_is_primary, Accelerator& a) {
  const std::string l = halyx::text::ascii_lower(token);
  bool* flag = nullptr;
  // Setting a flag twice changes nothing, so a repeated modifier as in "Shift+Shift+K" is
  // accepted.
  if (l == "shift") flag = &a.shift;
  else if (l == "control" || l == "ctrl") flag = &a.control;
  else if (l == "alt" || l == "option") flag = &a.alt;
  else if (l == "super" || l == "cmd" || l == "command" || l == "meta") flag = &a.super;
  else if (l == "cmdorctrl" || l == "commandorcontrol" || l == "cmdorcontrol" || l == "commandorctrl") {
    flag = command_is_primary ? &a.super : &a.control;
  }
  if (!flag) return false;
  *flag = true;
  return true;
}

}  // namespace

Result<Accelerator> parse_accelerator(std::string_view text, bool command_is_primary) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  std::vector<std::string_view> tokens;
  // There is one more token than there are "+" signs, so "Ctrl+" yields "Ctrl" and an empty token,
  // and an empty text yields one empty token. The plus sign therefore cannot be written as a key.
  for (std::size_t start = 0;;) {
    const std::size_t plus = text.find('+', start);
    tokens.push_back(halyx::text::trim(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  // Checked before the modifiers, so "Ctrl++K" reports the empty token and not a wrong format.
  if (std::any_of(tokens.begin(), tokens.end(), [](std::string_view t) { return t.empty(); })) {
    return fail("Found empty token while parsing accelerator: " + quoted);
  }
  const std::string format = "Invalid accelerator format: " + quoted +
                             ", an accelerator should have the modifiers first and only one main key, for "
                             "example: \"Shift + Alt + K\"";
  Accelerator a;
  // Stops before the last token. A key in an earlier place fails here: "K+Shift" at "K", and
  // "Shift+A+K" at "A".
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (!apply_modifier(tokens[i], command_is_primary, a)) return fail(format);
  }
  // The last token is tried as a modifier on a scratch value. "Ctrl+Shift" thus gets the format
  // message instead of being reported as an unknown key, and the result is left untouched.
  Accelerator probe;
  if (apply_modifier(tokens.back(), command_is_primary, probe)) return fail(format);  // no main key
  auto key = key_name(tokens.back());
  if (!key) return fail("Couldn't recognize \"" + std::string(tokens.back()) + "\" as a valid key for an accelerator");
  a.key = std::move(*key);
  return a;
}

std::string shown_text(std::string_view title) {
  std::string out;
  out.reserve(title.size());
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] != '&') {
      // Pairs are taken from the left: "A && B" becomes "A & B", "Cu&t" becomes "Cut", and "&&&"
      // becomes "&" because the third has no partner. A marker at the very end is dropped.
      out += title[i];
    } else if (i + 1 < title.size() && title[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

}  // namespace halyx::menu
