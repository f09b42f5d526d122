// Event names and targets. Input: a name, then (after a line break) a target as JSON. A valid name
// holds nothing that could end a string in a script; a target that reads is written as JSON that
// reads to the same target.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/services/event_bus.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 2);
  if (halyx::is_valid_event_name(in[0])) {
    for (char c : in[0]) {
      const auto u = static_cast<unsigned char>(c);
      FUZZ_CHECK(u >= 0x80 || c == '-' || c == '/' || c == ':' || c == '_' || (c >= '0' && c <= '9') ||
                 (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    }
  }
  auto v = halyx::json::parse(in[1]);
  if (!v) return 0;
  auto target = halyx::parse_event_target(*v);
  if (!target) {
    FUZZ_CHECK(!target.error().empty());
    return 0;
  }
  auto written = halyx::json::parse(target->to_json());
  FUZZ_CHECK(written.has_value());
  auto again = halyx::parse_event_target(*written);
  FUZZ_CHECK(again && *again == *target);
  return 0;
}
