// Window effects as pages and the configuration write them: any JSON reads to effects or a refusal
// with a text, the same way every time, and the effects read are names the system knows.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/config/window_effects.hpp"
#include "halyx/core/json_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;
  auto [first, second] = fuzz_read_twice(halyx::config::parse_window_effects, *v);
  if (!first) return 0;
  FUZZ_CHECK(*first == *second);
  const auto& names = halyx::config::effect_names();
  for (const auto& e : first->effects) FUZZ_CHECK(std::find(names.begin(), names.end(), e) != names.end());
  if (first->radius) FUZZ_CHECK(std::isfinite(*first->radius));
  return 0;
}
