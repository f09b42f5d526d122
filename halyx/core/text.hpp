#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halyx::text {

// Percent-decodes, then reads the bytes as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string percent_decode_lossy(std::string_view s);

// The bytes as UTF-8, every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// A header value that is a visible string: every byte a tab or within 0x20..0x7E.
bool is_visible(std::string_view value);

// An unsigned 32-bit decimal: one optional "+", one or more ASCII digits, at most 4294967295.
std::optional<std::uint32_t> parse_u32(std::string_view s);

// ASCII-only case folding, for protocol texts (schemes, hosts, header names, media types).
std::string ascii_lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
// Without the ASCII white space at either end.
std::string_view trim(std::string_view s);

// An HTTP token (header names, media type parts).
bool is_token(std::string_view s);

// The text as a JSON string literal: quotes and control characters escaped, so it cannot break a line.
std::string json_quote(std::string_view s);

}  // namespace halyx::text
