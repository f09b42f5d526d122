#pragma once
// The value records of the window commands, read with the JSON reader's texts.
#include <boost/json/value.hpp>

#include "halyx/core/json_read.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::window_values {

// {"Physical": {"x": i32, "y": i32}} or {"Logical": {"x": f64, "y": f64}}; the inner record may also
// be an array [x, y]; unknown keys of the inner record are ignored.
Result<platform::PositionValue> read_position(const boost::json::value& v);
// {"Physical": {"width": u32, "height": u32}} or {"Logical": {"width": f64, "height": f64}}.
Result<platform::SizeValue> read_size(const boost::json::value& v);

// An attention request: {"type": "Critical"} or {"type": "Informational"} (no other key is read).
struct Attention {
  bool critical = false;
};
Result<Attention> read_attention(const boost::json::value& v);

// A theme name: "dark" in any case is dark, any other string light.
struct ThemeName {
  config::Theme theme;
};

}  // namespace halyx::window_values

template <>
struct halyx::json::Decoder<halyx::platform::PositionValue> {
  static halyx::Result<halyx::platform::PositionValue> decode(const boost::json::value& v) {
    return halyx::window_values::read_position(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::Attention> {
  static halyx::Result<halyx::window_values::Attention> decode(const boost::json::value& v) {
    return halyx::window_values::read_attention(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::ThemeName> {
  static halyx::Result<halyx::window_values::ThemeName> decode(const boost::json::value& v) {
    if (!v.is_string()) return halyx::fail(halyx::json::invalid_type(v, "a theme name"));
    return halyx::window_values::ThemeName{halyx::config::parse_theme(v.get_string())};
  }
};
template <>
struct halyx::json::Decoder<halyx::platform::SizeValue> {
  static halyx::Result<halyx::platform::SizeValue> decode(const boost::json::value& v) {
    return halyx::window_values::read_size(v);
  }
};
