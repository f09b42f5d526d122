#pragma once
#include <cstdint>
#include <string_view>

#include "halyx/core/json_read.hpp"

namespace halyx::config {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// Hexadecimal text: surrounding white space ignored, one leading "#" dropped, then 3, 6 or 8 digits.
Result<Color> parse_hex_color(std::string_view text);

// Any of the three JSON forms: hex text, [r, g, b] / [r, g, b, a], {red, green, blue, alpha?}.
Result<Color> parse_color(const boost::json::value& v);

}  // namespace halyx::config

template <>
struct halyx::json::Decoder<halyx::config::Color> {
  static constexpr std::string_view page_type = "Color";
  static halyx::Result<halyx::config::Color> decode(const boost::json::value& v) { return halyx::config::parse_color(v); }
};
