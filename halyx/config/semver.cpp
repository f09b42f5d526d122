/*
 * Reads and writes semantic version text. SemVer::parse cuts the optional parts off the end first,
 * build and then pre-release, checks each with identifiers, and reads what remains as three
 * numbers. Any fault fails the whole parse, and to_string puts the same parts back together.
 */
#include "halyx/config/semver.hpp"

#include <charconv>

namespace halyx::config {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

Result<std::uint64_t> number(std::string_view s, std::string_view what) {
  if (s.empty()) return fail("empty " + std::string(what) + " version number");
  if (s.size() > 1 && s[0] == '0') return fail("invalid leading zero in " + std::string(what) + " version number");
  std::uint64_t v = 0;
  // from_chars stops at the first non-digit, so the end pointer must be checked too. A value above
  // 64 bits also fails here, with the same text.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) {
    return fail("unexpected character in " + std::string(what) + " version number");
  }
  return v;
}

// Dot-separated identifiers; numeric ones in the pre-release part may not have leading zeros.
Status identifiers(std::string_view s, bool pre) {
  if (s.empty()) return fail(pre ? "empty identifier segment in pre-release identifier" : "empty identifier segment in build metadata");
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    const std::string_view id = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Catches doubled and trailing dots: "a." leaves an empty last piece.
    if (id.empty()) return fail("empty identifier segment");
    bool numeric = true;
    for (char c : id) {
      if (!is_ident_char(c)) return fail("unexpected character in identifier");
      numeric = numeric && is_digit(c);
    }
    // "0" alone passes and "01" fails, but "01a" passes because it is not all digits.
    if (pre && numeric && id.size() > 1 && id[0] == '0') return fail("invalid leading zero in pre-release identifier");
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return {};
}

}  // namespace

Result<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  // The build part must go first, since it may hold hyphens: in "1.2.3+a-b" the "-" belongs to the
  // build, not to a pre-release.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = core.substr(plus + 1);
    if (auto st = identifiers(v.build, false); !st) return fail(st.error());
    core = core.substr(0, plus);
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre = core.substr(dash + 1);
    if (auto st = identifiers(v.pre, true); !st) return fail(st.error());
    core = core.substr(0, dash);
  }
  const auto d1 = core.find('.');
  const auto d2 = d1 == std::string_view::npos ? d1 : core.find('.', d1 + 1);
  if (d1 == std::string_view::npos || d2 == std::string_view::npos) {
    return fail("unexpected end of input while parsing version number");
  }
  auto ma = number(core.substr(0, d1), "major");
  if (!ma) return fail(ma.error());
  auto mi = number(core.substr(d1 + 1, d2 - d1 - 1), "minor");
  if (!mi) return fail(mi.error());
  auto pa = number(core.substr(d2 + 1), "patch");
  if (!pa) return fail(pa.error());
  v.major = *ma;
  v.minor = *mi;
  v.patch = *pa;
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // Empty means absent: parse refuses a bare trailing "-" or "+".
  if (!pre.empty()) s += "-" + pre;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace halyx::config
