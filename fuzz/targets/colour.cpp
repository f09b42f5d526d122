// Colours as records and pages write them: hex text that reads back is written as eight digits and
// reads the same; the JSON forms read the same colour as the hex text of it.
#include <boost/json/value.hpp>
#include <cstdint>
#include <cstdio>

#include "fuzz_check.hpp"
#include "halyx/config/colour.hpp"
#include "halyx/core/json_parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  if (auto c = halyx::config::parse_hex_color(text)) {
    char hex[10];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", c->red, c->green, c->blue, c->alpha);
    auto again = halyx::config::parse_hex_color(hex);
    FUZZ_CHECK(again && *again == *c);
    auto as_array = halyx::config::parse_color(boost::json::value{c->red, c->green, c->blue, c->alpha});
    FUZZ_CHECK(as_array && *as_array == *c);
  } else {
    FUZZ_CHECK(!c.error().empty());
  }
  if (auto v = halyx::json::parse(text)) {
    auto c = halyx::config::parse_color(*v);
    FUZZ_CHECK(c || !c.error().empty());
  }
  return 0;
}
