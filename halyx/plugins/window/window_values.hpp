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

// Size constraints: minWidth, minHeight, maxWidth, maxHeight, each null or a pixel value
// ({"Physical": i32} or {"Logical": number}); or the four in an array, in that order.
Result<platform::SizeConstraints> read_size_constraints(const boost::json::value& v);

// An attention request: {"type": "Critical"} or {"type": "Informational"} (no other key is read).
struct Attention {
  bool critical = false;
};
Result<Attention> read_attention(const boost::json::value& v);

// The cursor of a cursor icon name: lower-cased and compared with the 35 names; any other name is the
// default arrow. Answers the CSS cursor name the toolkits use ("pointer" for "hand").
std::string_view cursor_for(std::string_view name);
struct CursorIcon {
  std::string css_name;
};

// A resize direction: "East", "North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "West".
enum class ResizeDirection { East, North, NorthEast, NorthWest, South, SouthEast, SouthWest, West };
Result<ResizeDirection> read_resize_direction(const boost::json::value& v);

// A progress state: `status` (null or "none", "normal", "indeterminate", "paused", "error") and
// `progress` (null or an unsigned integer; above 100 counts as 100).
struct ProgressState {
  std::optional<std::string> status;
  std::optional<std::uint64_t> progress;
};
Result<ProgressState> read_progress_state(const boost::json::value& v);

// A theme name: "dark" in any case is dark, any other string light.
struct ThemeName {
  config::Theme theme;
};

}  // namespace halyx::window_values

template <>
struct halyx::json::Decoder<halyx::platform::PositionValue> {
  static constexpr std::string_view page_type = "Position";
  static halyx::Result<halyx::platform::PositionValue> decode(const boost::json::value& v) {
    return halyx::window_values::read_position(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::Attention> {
  static constexpr std::string_view page_type = "UserAttention";
  static halyx::Result<halyx::window_values::Attention> decode(const boost::json::value& v) {
    return halyx::window_values::read_attention(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::CursorIcon> {
  static constexpr std::string_view page_type = "CursorIcon";
  static halyx::Result<halyx::window_values::CursorIcon> decode(const boost::json::value& v) {
    if (!v.is_string()) return halyx::fail(halyx::json::invalid_type(v, "a cursor icon name"));
    return halyx::window_values::CursorIcon{std::string(halyx::window_values::cursor_for(v.get_string()))};
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::ResizeDirection> {
  static constexpr std::string_view page_type = "ResizeDirection";
  static halyx::Result<halyx::window_values::ResizeDirection> decode(const boost::json::value& v) {
    return halyx::window_values::read_resize_direction(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::ProgressState> {
  static constexpr std::string_view page_type = "ProgressBarState";
  static halyx::Result<halyx::window_values::ProgressState> decode(const boost::json::value& v) {
    return halyx::window_values::read_progress_state(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::window_values::ThemeName> {
  static constexpr std::string_view page_type = "Theme";
  static halyx::Result<halyx::window_values::ThemeName> decode(const boost::json::value& v) {
    if (!v.is_string()) return halyx::fail(halyx::json::invalid_type(v, "a theme name"));
    return halyx::window_values::ThemeName{halyx::config::parse_theme(v.get_string())};
  }
};
template <>
struct halyx::json::Decoder<halyx::platform::SizeConstraints> {
  static constexpr std::string_view page_type = "SizeConstraints";
  static halyx::Result<halyx::platform::SizeConstraints> decode(const boost::json::value& v) {
    return halyx::window_values::read_size_constraints(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::platform::SizeValue> {
  static constexpr std::string_view page_type = "Size";
  static halyx::Result<halyx::platform::SizeValue> decode(const boost::json::value& v) {
    return halyx::window_values::read_size(v);
  }
};
