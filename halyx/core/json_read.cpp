/*
 * Builds the mismatch messages that the typed decoders return. The type and value texts share
 * `describe` for the part that names what was found, so 5 where a boolean is wanted reads "invalid
 * type: integer `5`, expected a boolean".
 */
#include "halyx/core/json_read.hpp"

#include <charconv>

#include <boost/json/serialize.hpp>

namespace halyx::json {

std::string describe(const bj::value& v) {
  switch (v.kind()) {
    case bj::kind::null: return "null";
    case bj::kind::bool_: return v.get_bool() ? "boolean `true`" : "boolean `false`";
    case bj::kind::int64:
    case bj::kind::uint64: return "integer `" + bj::serialize(v) + "`";
    case bj::kind::double_: {
      // The shortest text that reads back as the same number ("1.5", not "1.5E0").
      char text[64];
      // Writes no terminating null, so the string is built from the returned end. A whole double
      // such as 2.0 shows as `2`.
      const auto end = std::to_chars(text, text + sizeof text, v.get_double()).ptr;
      return "floating point `" + std::string(text, end) + "`";
    }
    // Serializing adds the quotes and escapes. Arrays and objects give only a word, which keeps
    // their contents out of the message.
    case bj::kind::string: return "string " + bj::serialize(v);
    case bj::kind::array: return "sequence";
    case bj::kind::object: return "map";
  }
  return "value";
}

std::string invalid_type(const bj::value& v, std::string_view expected) {
  return "invalid type: " + describe(v) + ", expected " + std::string(expected);
}

std::string invalid_value(const bj::value& v, std::string_view expected) {
  return "invalid value: " + describe(v) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}

std::string unknown_variant(std::string_view name, std::initializer_list<std::string_view> variants) {
  return "unknown variant `" + std::string(name) + "`, expected one of " + backtick_list(variants);
}

}  // namespace halyx::json
