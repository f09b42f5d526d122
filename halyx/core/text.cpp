/*
 * Byte-level helpers for protocol texts, using fixed ASCII ranges so that the locale has no
 * influence. Percent-decoding and JSON quoting both pass their bytes through utf8_lossy, so what
 * they return is valid UTF-8 whatever came in. The checks and the number reader work on views and
 * do not allocate.
 */
#include "halyx/core/text.hpp"

#include <algorithm>

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

namespace halyx::text {

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percent_decode_lossy(std::string_view s) {
  std::string raw;
  raw.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must be present; otherwise the "%" is kept as it is, as in "%4" or "%zz".
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      raw += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      raw += s[i];
    }
  }
  // Repaired only once all bytes are collected, since a character may span several escapes:
  // "%C3%A9" is one letter.
  return utf8_lossy(raw);
}

std::string utf8_lossy(std::string_view b) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(b.size());
  std::size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    int len = 0;
    // The range allowed for the second byte. Four lead bytes narrow it: E0 and F0 to rule out
    // overlong forms, ED to rule out surrogates, F4 to stay within U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    // A byte that cannot start a sequence, such as a stray continuation byte, C0 or FF, is
    // replaced by itself.
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The longest valid prefix of a broken sequence becomes one replacement character.
    std::size_t k = 1;
    for (; k < static_cast<std::size_t>(len) && i + k < b.size(); ++k) {
      const auto cc = static_cast<unsigned char>(b[i + k]);
      const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (cc < l || cc > h) break;
    }
    if (k == static_cast<std::size_t>(len)) {
      out.append(b.substr(i, k));
    } else {
      out += kReplacement;
    }
    // The byte that broke the sequence is not skipped but read again as a new start: E2 82 41
    // gives one replacement character, then "A". As k is at least 1, the loop always advances.
    i += k;
  }
  return out;
}

bool is_visible(std::string_view value) {
  for (char ch : value) {
    // A plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

std::optional<std::uint32_t> parse_u32(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // Tested after the sign is removed, so "+" alone is no number.
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit value cannot overflow, however long the input.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // The result points into the caller's text and is valid only as long as that text is.
  return s;
}

namespace {
// Bytes outside "A" to "Z" pass unchanged, so UTF-8 sequences stay intact.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  // Asked for every header looked up in every request: compares in place, without lowered copies.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool is_token(std::string_view s) {
  if (s.empty()) return false;
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  for (char c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    kSpecials.find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

std::string json_quote(std::string_view s) {
  return boost::json::serialize(boost::json::string(utf8_lossy(s)));
}

}  // namespace halyx::text
