// The access check's reading of addresses. Input: a page address, then a remote pattern, then a glob
// over labels and a label. Local pages are exactly those of the content scheme and of the product's
// own origin; a pattern names at least the origin it was written from; "*" admits every label.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/config/access_table.hpp"
#include "halyx/core/origin.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 4);
  const std::string page(in[0]), pattern(in[1]), glob(in[2]), label(in[3]);
  constexpr std::string_view kProduct = "https://localhost:47443/";

  const bool local = halyx::bridge::is_local_page(page, kProduct);
  auto origin = halyx::origin_of(page);
  if (local) {
    FUZZ_CHECK(origin.has_value());
    const bool content = origin->scheme == "halyx" && origin->host == "localhost";
    const bool product = origin->scheme == "https" && origin->host == "localhost" && origin->port == "47443";
    FUZZ_CHECK(content || product);
  }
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
