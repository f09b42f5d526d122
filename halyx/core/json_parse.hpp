#pragma once
// The one JSON reader for what pages send: numbers read with a correctly rounded conversion (the
// library's own parser changes about one double in ten in its last bit), a key given twice in one
// object refused, and nesting bounded by one documented depth.
#include <boost/json/value.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "halyx/core/result.hpp"

namespace halyx::json {

// How deep values may nest (arrays and objects inside each other) in what a page sends.
inline constexpr std::size_t kMaxDepth = 512;

// "JSON nested deeper than 512 levels"
std::string too_deep_text(std::size_t max_depth = kMaxDepth);

// Parses one complete JSON text. Fails with the reader's message, "duplicate field `<key>`", "number
// out of range" (past the largest double: nothing could write it on as JSON), or the too-deep text.
Result<boost::json::value> parse(std::string_view text, std::size_t max_depth = kMaxDepth);

// What a failed parse was about: the text itself, or only a value inside it (too deep, a key given
// twice) while the text is well-formed JSON.
enum class ParseFailure { Syntax, Content };
struct ParseError {
  ParseFailure kind;
  std::string text;
};
tl::expected<boost::json::value, ParseError> parse_detailed(std::string_view text, std::size_t max_depth = kMaxDepth);

}  // namespace halyx::json
