/*
 * Turns JSON values from the window commands into typed records, or into a failure whose text says
 * what was wrong. Each reader settles the outer shape first, then decodes the parts, and returns
 * the first failure it meets. Positions and sizes share one path: variant_of tells Physical from
 * Logical, two_fields finds and decodes the pair, and the unit flag travels along with the
 * numbers. Size constraints reuse variant_of through pixel, once per limit. cursor_for alone
 * cannot fail, as it has a fallback name. No state is kept between calls, and the pointers passed
 * among the helpers borrow from the caller's JSON value.
 */
#include "halyx/plugins/window/window_values.hpp"

#include <algorithm>
#include <utility>

#include "halyx/core/text.hpp"

namespace halyx::window_values {
namespace bj = boost::json;

namespace {

// The two fields of a record, by name or in order.
template <class T>
Result<std::pair<T, T>> two_fields(const bj::value& v, std::string_view first, std::string_view second) {
  const bj::value* a = nullptr;
  const bj::value* b = nullptr;
  if (v.is_array()) {
    // The size is checked before indexing, so [1] and [1, 2, 3] both fail here instead of being
    // padded or cut.
    if (v.get_array().size() != 2) return fail(json::invalid_length(v.get_array().size(), "a record of 2 fields"));
    a = &v.get_array()[0];
    b = &v.get_array()[1];
  } else if (v.is_object()) {
    a = v.get_object().if_contains(first);
    b = v.get_object().if_contains(second);
    // Only an absent key counts as missing. A key that holds null gives a non-null pointer and is
    // left to the decoder below. When both keys are absent, the first one is reported.
    if (!a) return fail("missing field `" + std::string(first) + "`");
    if (!b) return fail("missing field `" + std::string(second) + "`");
  } else {
    return fail(json::invalid_type(v, "a record"));
  }
  auto x = json::decode<T>(*a);
  if (!x) return fail(x.error());
  auto y = json::decode<T>(*b);
  if (!y) return fail(y.error());
  return std::pair<T, T>{*x, *y};
}

// The one key of a Physical or Logical value, and what it holds.
Result<std::pair<bool, const bj::value*>> variant_of(const bj::value& v, std::string_view what) {
  if (!v.is_object()) return fail(json::invalid_type(v, what));
  const auto& o = v.get_object();
  // An empty object must be turned away before *o.begin() is read, and with two keys the choice of
  // unit would be ambiguous.
  if (o.size() != 1) return fail(json::invalid_length(o.size(), "a map with one key, `Physical` or `Logical`"));
  const auto& [key, inner] = *o.begin();
  // The key match is case-sensitive. The pointer refers into `v`, so the result may be used only
  // while `v` lives.
  if (key == "Physical") return std::pair<bool, const bj::value*>{true, &inner};
  if (key == "Logical") return std::pair<bool, const bj::value*>{false, &inner};
  return fail(json::unknown_variant(key, {"Physical", "Logical"}));
}

}  // namespace

namespace {

// A position or size value: Physical holds integers of type `PhysicalField`, Logical numbers.
template <class Value, class PhysicalField>
Result<Value> read_two_field_value(const bj::value& v, std::string_view what, std::string_view first,
                                   std::string_view second) {
  auto variant = variant_of(v, what);
  if (!variant) return fail(variant.error());
  const auto [physical, inner] = *variant;
  if (physical) {
    auto fields = two_fields<PhysicalField>(*inner, first, second);
    if (!fields) return fail(fields.error());
    // Every 32-bit integer, signed or unsigned, has an exact double, so the cast loses nothing.
    // {"Physical": {"x": 10, "y": -5}} becomes {true, 10.0, -5.0}; the flag is what later tells it
    // from a Logical pair.
    return Value{true, static_cast<double>(fields->first), static_cast<double>(fields->second)};
  }
  auto fields = two_fields<double>(*inner, first, second);
  if (!fields) return fail(fields.error());
  return Value{false, fields->first, fields->second};
}

}  // namespace

Result<platform::PositionValue> read_position(const bj::value& v) {
  // Physical coordinates are signed, since a position may be negative; read_size uses an unsigned
  // type for the same step.
  return read_two_field_value<platform::PositionValue, std::int32_t>(v, "a position", "x", "y");
}

Result<platform::SizeValue> read_size(const bj::value& v) {
  return read_two_field_value<platform::SizeValue, std::uint32_t>(v, "a size", "width", "height");
}

std::string_view cursor_for(std::string_view name) {
  // The keys must be written in lower case, because they are compared with a lowered name.
  // "NotAllowed" is lowered to "notallowed" and gives "not-allowed", while the hyphenated
  // "not-allowed" matches no key and gives "default".
  static constexpr std::pair<std::string_view, std::string_view> kCursors[] = {
      {"default", "default"},       {"crosshair", "crosshair"},     {"hand", "pointer"},
      {"arrow", "default"},         {"move", "move"},               {"text", "text"},
      {"wait", "wait"},             {"help", "help"},               {"progress", "progress"},
      {"notallowed", "not-allowed"}, {"contextmenu", "context-menu"}, {"cell", "cell"},
      {"verticaltext", "vertical-text"}, {"alias", "alias"},        {"copy", "copy"},
      {"nodrop", "no-drop"},        {"grab", "grab"},               {"grabbing", "grabbing"},
      {"allscroll", "all-scroll"},  {"zoomin", "zoom-in"},          {"zoomout", "zoom-out"},
      {"eresize", "e-resize"},      {"nresize", "n-resize"},        {"neresize", "ne-resize"},
      {"nwresize", "nw-resize"},    {"sresize", "s-resize"},        {"seresize", "se-resize"},
      {"swresize", "sw-resize"},    {"wresize", "w-resize"},        {"ewresize", "ew-resize"},
      {"nsresize", "ns-resize"},    {"neswresize", "nesw-resize"},  {"nwseresize", "nwse-resize"},
      {"colresize", "col-resize"},  {"rowresize", "row-resize"},
  };
  // The lowered copy dies with this call, but the result views a literal from the table and so
  // stays valid afterwards.
  const std::string lower = text::ascii_lower(name);
  for (const auto& [n, css] : kCursors)
    if (n == lower) return css;
  return "default";
}

Result<ResizeDirection> read_resize_direction(const bj::value& v) {
  static constexpr std::pair<std::string_view, ResizeDirection> kDirections[] = {
      {"East", ResizeDirection::East},           {"North", ResizeDirection::North},
      {"NorthEast", ResizeDirection::NorthEast}, {"NorthWest", ResizeDirection::NorthWest},
      {"South", ResizeDirection::South},         {"SouthEast", ResizeDirection::SouthEast},
      {"SouthWest", ResizeDirection::SouthWest}, {"West", ResizeDirection::West},
  };
  // Direction names must match exactly: "east" is an unknown variant, unlike cursor names, where
  // case is ignored. The list in the failure text repeats the table and has to be changed together
  // with it.
  if (!v.is_string()) return fail(json::invalid_type(v, "a resize direction"));
  for (const auto& [n, d] : kDirections)
    if (n == v.get_string()) return d;
  return fail(json::unknown_variant(v.get_string(), {"East", "North", "NorthEast", "NorthWest", "South", "SouthEast",
                                                     "SouthWest", "West"}));
}

Result<ProgressState> read_progress_state(const bj::value& v) {
  const bj::value* status = nullptr;
  const bj::value* progress = nullptr;
  if (v.is_object()) {
    status = v.get_object().if_contains("status");
    progress = v.get_object().if_contains("progress");
  } else if (v.is_array()) {
    const auto& a = v.get_array();
    // Unlike two_fields, shorter arrays pass: ["paused"] sets the status alone, and [] leaves both
    // fields empty.
    if (a.size() > 2) return fail(json::invalid_length(a.size(), "a record of 2 fields"));
    if (a.size() > 0) status = &a[0];
    if (a.size() > 1) progress = &a[1];
  } else {
    return fail(json::invalid_type(v, "a progress state"));
  }
  ProgressState out;
  // An absent key, a short array and an explicit null all end the same way, with the optional left
  // unset.
  if (status && !status->is_null()) {
    if (!status->is_string()) return fail(json::invalid_type(*status, "a progress status"));
    const std::string_view s = status->get_string();
    if (s != "none" && s != "normal" && s != "indeterminate" && s != "paused" && s != "error") {
      return fail(json::unknown_variant(s, {"none", "normal", "indeterminate", "paused", "error"}));
    }
    // `s` only views the string inside `v`, so the result takes its own copy.
    out.status = std::string(s);
  }
  if (progress && !progress->is_null()) {
    auto p = json::decode<std::uint64_t>(*progress);
    if (!p) return fail(p.error());
    // The limit is applied after decoding, so 250 is accepted and stored as 100. The template
    // argument is needed because the literal 100 is an int and std::min wants both arguments of
    // one type.
    out.progress = std::min<std::uint64_t>(*p, 100);
  }
  return out;
}

namespace {
// Two layers of result: the outer one carries a failure, the inner optional says whether a limit
// was given. {"Physical": 800} gives {true, 800.0}; null gives success with no value.
Result<std::optional<platform::PixelValue>> pixel(const bj::value* v) {
  if (!v || v->is_null()) return std::optional<platform::PixelValue>{};
  auto variant = variant_of(*v, "a pixel value");
  if (!variant) return fail(variant.error());
  const auto [physical, inner] = *variant;
  if (physical) {
    auto n = json::decode<std::int32_t>(*inner);
    if (!n) return fail(n.error());
    return std::optional<platform::PixelValue>(platform::PixelValue{true, static_cast<double>(*n)});
  }
  auto n = json::decode<double>(*inner);
  if (!n) return fail(n.error());
  return std::optional<platform::PixelValue>(platform::PixelValue{false, *n});
}
}  // namespace

Result<platform::SizeConstraints> read_size_constraints(const bj::value& v) {
  // This order ties three things together: the keys, the array positions and `slots` below.
  // Reordering one alone would put a limit in the wrong member.
  static constexpr std::string_view kKeys[] = {"minWidth", "minHeight", "maxWidth", "maxHeight"};
  const bj::value* parts[4] = {};
  if (v.is_object()) {
    for (int i = 0; i < 4; ++i) parts[i] = v.get_object().if_contains(kKeys[i]);
  } else if (v.is_array()) {
    const auto& a = v.get_array();
    // This bound also keeps the copy loop inside the four entries of `parts`. Entries that a
    // shorter array does not fill stay null, which pixel reads as no limit.
    if (a.size() > 4) return fail(json::invalid_length(a.size(), "a record of 4 fields"));
    for (std::size_t i = 0; i < a.size(); ++i) parts[i] = &a[i];
  } else {
    return fail(json::invalid_type(v, "size constraints"));
  }
  platform::SizeConstraints out;
  // The slots point into `out`, so one loop can fill four separately named members. If any limit
  // fails to decode, the half-filled `out` is dropped.
  std::optional<platform::PixelValue>* slots[4] = {&out.min_width, &out.min_height, &out.max_width, &out.max_height};
  for (int i = 0; i < 4; ++i) {
    auto p = pixel(parts[i]);
    if (!p) return fail(p.error());
    *slots[i] = *p;
  }
  return out;
}

Result<Attention> read_attention(const bj::value& v) {
  // A bare "Critical" string is refused; the type has to sit inside an object, and its spelling is
  // matched exactly.
  if (!v.is_object()) return fail(json::invalid_type(v, "an attention request"));
  const bj::value* type = v.get_object().if_contains("type");
  if (!type) return fail("missing field `type`");
  if (!type->is_string()) return fail(json::invalid_type(*type, "an attention type"));
  if (type->get_string() == "Critical") return Attention{true};
  if (type->get_string() == "Informational") return Attention{false};
  return fail(json::unknown_variant(type->get_string(), {"Critical", "Informational"}));
}

}  // namespace halyx::window_values
