/*
 * Turns colour text or JSON into four 8-bit channels. parse_color chooses by JSON type: strings go
 * to parse_hex_color, whose own error texts come back unchanged, while array and object channels
 * go through as_u8 and any failure there ends in one shared text. Alpha is 255 where the input
 * leaves it out.
 */
#include "halyx/config/colour.hpp"

namespace halyx::config {
namespace {

// These texts are fixed: pages match on them.
constexpr std::string_view kHexLengthText =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
constexpr std::string_view kInvalidDigitText = "invalid digit found in string";
constexpr std::string_view kNoFormText =
    "data did not match any accepted colour form: a hex text, an array of 3 or 4 integers from 0 to 255, "
    "or an object with red, green, blue and optional alpha";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Both digits must be valid, since -1 would corrupt the sum; "f8" gives 15 * 16 + 8 = 248.
Result<std::uint8_t> hex_pair(char hi, char lo) {
  const int h = hex_digit(hi);
  const int l = hex_digit(lo);
  if (h < 0 || l < 0) return fail(std::string(kInvalidDigitText));
  return static_cast<std::uint8_t>(h * 16 + l);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Drops the decoder's own error, because the caller reports kNoFormText instead.
std::optional<std::uint8_t> as_u8(const boost::json::value& v) {
  auto r = json::decode<std::uint8_t>(v);
  if (!r) return std::nullopt;
  return *r;
}

}  // namespace

Result<Color> parse_hex_color(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // Only one "#" goes: "##fff" keeps four characters and fails on length.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);

  std::string digits;
  if (text.size() == 3) {
    // Doubling each digit lets the short form share the loop below: "1af" becomes "11aaff", which
    // is 17, 170, 255.
    for (char c : text) digits.append(2, c);
  } else if (text.size() == 6 || text.size() == 8) {
    digits = text;
  } else {
    return fail(std::string(kHexLengthText));
  }
  // Six digits fill three entries and leave this alpha standing.
  std::uint8_t parts[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 < digits.size(); ++i) {
    auto p = hex_pair(digits[i * 2], digits[i * 2 + 1]);
    if (!p) return fail(std::move(p.error()));
    parts[i] = *p;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

Result<Color> parse_color(const boost::json::value& v) {
  if (v.is_string()) return parse_hex_color(std::string_view(v.get_string()));

  if (v.is_array()) {
    const auto& a = v.get_array();
    if (a.size() == 3 || a.size() == 4) {
      std::uint8_t parts[4] = {0, 0, 0, 255};
      bool ok = true;
      for (std::size_t i = 0; i < a.size() && ok; ++i) {
        auto p = as_u8(a[i]);
        ok = p.has_value();
        if (ok) parts[i] = *p;
      }
      if (ok) return Color{parts[0], parts[1], parts[2], parts[3]};
    }
  } else if (v.is_object()) {
    const auto& o = v.get_object();
    const auto* r = o.if_contains("red");
    const auto* g = o.if_contains("green");
    const auto* b = o.if_contains("blue");
    const auto* al = o.if_contains("alpha");
    if (r && g && b) {
      auto rr = as_u8(*r), gg = as_u8(*g), bb = as_u8(*b);
      // Absent or null alpha keeps 255; aa becomes empty only when a given alpha does not decode,
      // and that rejects the whole object.
      std::optional<std::uint8_t> aa = 255;
      if (al && !al->is_null()) aa = as_u8(*al);
      if (rr && gg && bb && aa) return Color{*rr, *gg, *bb, *aa};
    }
  }
  return fail(std::string(kNoFormText));
}

}  // namespace halyx::config
