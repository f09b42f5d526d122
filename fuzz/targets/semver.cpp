// Versions: a version that reads is written in its own words and reads the same.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/config/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::config::SemVer::parse(fuzz_text(data, size));
  if (!v) {
    FUZZ_CHECK(!v.error().empty());
    return 0;
  }
  const std::string written = v->to_string();
  auto again = halyx::config::SemVer::parse(written);
  FUZZ_CHECK(again && *again == *v && again->to_string() == written);
  return 0;
}
