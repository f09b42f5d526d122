// The access check's reading of addresses. Input: a page address, then a remote pattern, then a glob
// over labels and a label. Local pages are exactly those of the content scheme and of the product's
// own origin; a pattern names at least the origin it was written from; "*" admits every label.
#include <algorithm>
#include <boost/url/parse.hpp>
#include <cctype>
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/config/access_table.hpp"
#include "halyx/core/origin.hpp"
#include "halyx/core/text.hpp"

namespace {

bool local_by_hand(std::string_view url) {
  const std::string lower = halyx::text::ascii_lower(url);
  std::string_view u = lower;
  bool content = false;
  if (u.starts_with("halyx://")) {
    content = true;
    u.remove_prefix(8);
  } else if (u.starts_with("https://")) {
    u.remove_prefix(8);
  } else {
    return false;
  }
  const auto end = std::min(u.find_first_of("/?#"), u.size());
  std::string_view authority = u.substr(0, end);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    // A user name is written with unreserved characters, percent-encodings, sub-delimiters and ":".
    for (char c : user)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~%!$&'()*+,;=:").find(c) != std::string_view::npos))
        return false;
    authority.remove_prefix(at + 1);
  }
  if (content) {
    if (authority == "localhost") return true;
    if (!authority.starts_with("localhost:")) return false;
    const std::string_view port = authority.substr(10);
    return std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  return authority == "localhost:47443";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 4);
  const std::string page(in[0]), pattern(in[1]), glob(in[2]), label(in[3]);
  constexpr std::string_view kProduct = "https://localhost:47443/";

  // Local exactly when the address, read by hand, is the content scheme's (any port) or the product's
  // origin, with or without a user name, followed by its end or a path, query or fragment.
  // (Only for what reads as an address at all: the engine hands over no other.)
  const bool local = halyx::bridge::is_local_page(page, kProduct);
  if (boost::urls::parse_uri(page)) FUZZ_CHECK(local == local_by_hand(page));
  else FUZZ_CHECK(!local);
  auto origin = halyx::origin_of(page);
  if (origin) {
    // An origin serialises to an address of that same origin.
    auto again = halyx::origin_of(origin->serialize());
    FUZZ_CHECK(again && *again == *origin);
  }

  const bool matched = halyx::acl::url_pattern_match(pattern, page);
  FUZZ_CHECK(matched == halyx::acl::url_pattern_match(pattern, page));
  if (matched) FUZZ_CHECK(origin.has_value());
  // A page's own address as the pattern admits it, unless the address holds pattern syntax or a
  // user name (patterns have none).
  if (origin && page.find_first_of("*?[]\\{}@") == std::string::npos && !origin->host.empty())
    FUZZ_CHECK(halyx::acl::url_pattern_match(page, page));

  const bool nul = glob.find('\0') != std::string::npos || label.find('\0') != std::string::npos;
  if (nul) FUZZ_CHECK(!halyx::acl::glob_match(glob, label));
  else FUZZ_CHECK(halyx::acl::glob_match("*", label));
  FUZZ_CHECK(halyx::acl::glob_match(glob, label) == halyx::acl::glob_match(glob, label));
  if (!nul && glob.find_first_of("*?[]\\") == std::string::npos) FUZZ_CHECK(halyx::acl::glob_match(glob, label) == (glob == label));
  return 0;
}
