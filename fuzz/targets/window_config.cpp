// Window records (the configuration's and those pages send to create windows): any JSON reads to a
// record or a refusal with a text, the same way every time.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/config/window_config.hpp"
#include "halyx/core/json_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;
  auto [first, second] = fuzz_read_twice(halyx::config::parse_window_config, *v);
  if (first) FUZZ_CHECK(*first == *second);
  return 0;
}
