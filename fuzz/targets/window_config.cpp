// Window records (the configuration's and those pages send to create windows): any JSON reads to a
// record or a refusal with a text, the same way every time.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/config/window_config.hpp"
#include "halyx/core/json_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;
  auto first = halyx::config::parse_window_config(*v);
  auto second = halyx::config::parse_window_config(*v);
  FUZZ_CHECK(first.has_value() == second.has_value());
  if (first) FUZZ_CHECK(*first == *second);
  else FUZZ_CHECK(!first.error().empty() && first.error() == second.error());
  return 0;
}
