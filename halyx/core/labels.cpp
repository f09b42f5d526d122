#include "halyx/core/labels.hpp"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace halyx {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns false on a malformed one.
bool next_code_point(std::string_view s, std::size_t& i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = 0;
  if (b0 < 0x80) { out = b0; len = 1; }
  else if ((b0 & 0xE0) == 0xC0) { out = b0 & 0x1F; len = 2; }
  else if ((b0 & 0xF0) == 0xE0) { out = b0 & 0x0F; len = 3; }
  else if ((b0 & 0xF8) == 0xF0) { out = b0 & 0x07; len = 4; }
  else return false;
  if (i + static_cast<std::size_t>(len) > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    out = (out << 6) | (b & 0x3F);
  }
  // Only the shortest form of a code point, and no surrogate or value past U+10FFFF: "\xC0\xAF" is no
  // "/", and "\xC0\xB0" no "0".
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (out < kLeast[len] || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return false;
  i += static_cast<std::size_t>(len);
  return true;
}

// Numbers of any script (categories Nd, Nl, No: "½", "²", "٣"), which the C library does not all call
// alphanumeric.
bool is_unicode_number(char32_t cp) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
#include "halyx/core/unicode_numeric.inc"
  };
  const auto it = std::upper_bound(std::begin(kRanges), std::end(kRanges), cp,
                                   [](char32_t c, const auto& range) { return c < range.first; });
  return it != std::begin(kRanges) && cp <= std::prev(it)->second;
}

locale_t unicode_ctype() {
  // The C.UTF-8 locale classifies every Unicode letter and digit, independent of the user's locale.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

bool is_valid_label(std::string_view label) {
  std::size_t i = 0;
  while (i < label.size()) {
    char32_t cp = 0;
    if (!next_code_point(label, i, cp)) return false;
    if (cp < 0x80) {
      const bool ok = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
                      cp == '-' || cp == '/' || cp == ':' || cp == '_';
      if (!ok) return false;
      continue;
    }
    const locale_t loc = unicode_ctype();
    if (is_unicode_number(cp)) continue;
    if (!loc || !iswalnum_l(static_cast<wint_t>(cp), loc)) return false;
  }
  return true;
}

}  // namespace halyx
