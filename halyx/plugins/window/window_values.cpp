#include "halyx/plugins/window/window_values.hpp"

#include <utility>

namespace halyx::window_values {
namespace bj = boost::json;

namespace {

// The two fields of a record, by name or in order.
template <class T>
Result<std::pair<T, T>> two_fields(const bj::value& v, std::string_view first, std::string_view second) {
  const bj::value* a = nullptr;
  const bj::value* b = nullptr;
  if (v.is_array()) {
    if (v.get_array().size() != 2) return fail(json::invalid_length(v.get_array().size(), "a record of 2 fields"));
    a = &v.get_array()[0];
    b = &v.get_array()[1];
  } else if (v.is_object()) {
    a = v.get_object().if_contains(first);
    b = v.get_object().if_contains(second);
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
  if (o.size() != 1) return fail(json::invalid_length(o.size(), "a map with one key, `Physical` or `Logical`"));
  const auto& [key, inner] = *o.begin();
  if (key == "Physical") return std::pair<bool, const bj::value*>{true, &inner};
  if (key == "Logical") return std::pair<bool, const bj::value*>{false, &inner};
  return fail(json::unknown_variant(key, {"Physical", "Logical"}));
}

}  // namespace

Result<platform::PositionValue> read_position(const bj::value& v) {
  auto variant = variant_of(v, "a position");
  if (!variant) return fail(variant.error());
  const auto [physical, inner] = *variant;
  if (physical) {
    auto xy = two_fields<std::int32_t>(*inner, "x", "y");
    if (!xy) return fail(xy.error());
    return platform::PositionValue{true, static_cast<double>(xy->first), static_cast<double>(xy->second)};
  }
  auto xy = two_fields<double>(*inner, "x", "y");
  if (!xy) return fail(xy.error());
  return platform::PositionValue{false, xy->first, xy->second};
}

Result<platform::SizeValue> read_size(const bj::value& v) {
  auto variant = variant_of(v, "a size");
  if (!variant) return fail(variant.error());
  const auto [physical, inner] = *variant;
  if (physical) {
    auto wh = two_fields<std::uint32_t>(*inner, "width", "height");
    if (!wh) return fail(wh.error());
    return platform::SizeValue{true, static_cast<double>(wh->first), static_cast<double>(wh->second)};
  }
  auto wh = two_fields<double>(*inner, "width", "height");
  if (!wh) return fail(wh.error());
  return platform::SizeValue{false, wh->first, wh->second};
}

Result<Attention> read_attention(const bj::value& v) {
  if (!v.is_object()) return fail(json::invalid_type(v, "an attention request"));
  const bj::value* type = v.get_object().if_contains("type");
  if (!type) return fail("missing field `type`");
  if (!type->is_string()) return fail(json::invalid_type(*type, "an attention type"));
  if (type->get_string() == "Critical") return Attention{true};
  if (type->get_string() == "Informational") return Attention{false};
  return fail(json::unknown_variant(type->get_string(), {"Critical", "Informational"}));
}

}  // namespace halyx::window_values
