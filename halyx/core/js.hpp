#pragma once
// The one emitter of the JavaScript text that native code produces: string literals, values carried
// through JSON.parse, byte arrays and callback calls. Anything longer than one expression lives in a
// .js file and is rendered with `scripts::render`.
#include <boost/json/value.hpp>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halyx::js {

// A JavaScript string literal holding exactly `text` (JSON quoting: quotes, backslashes and control
// characters escaped; invalid UTF-8 becomes U+FFFD).
std::string string_literal(std::string_view text);

// JSON.parse('<json>'): the JSON text inside a single-quoted literal, backslashes and quotes escaped,
// and line breaks (JSON allows them between tokens; a literal does not) written as escapes.
std::string json_parse(std::string_view json);
// How long json_parse's literal is between its quotes (the text with its escapes).
std::size_t json_parse_literal_size(std::string_view json);

// Whether JSON text, written into a script as it is, would read as another value: a "__proto__" key
// in an object literal sets the object's prototype instead of making a property, so such a text goes
// through JSON.parse.
bool literal_differs_from_json(std::string_view json);

// The value as a JSON.parse expression (how configuration values are placed into page scripts).
std::string value(const boost::json::value& v);

// "[1,2,3]": the bytes as an array literal of numbers.
std::string byte_array(std::span<const std::uint8_t> bytes);

// "window.__HALYX_INTERNALS__.runCallback(<id>, <expression>)": calls the page callback `id`.
std::string callback(std::uint32_t id, std::string_view expression);
// The same with the expression given in parts, written once into the script.
std::string callback(std::uint32_t id, std::span<const std::string_view> expression_parts);
// The same with JSON.parse('<json>') as the expression, written once into the script.
std::string callback_json_parse(std::uint32_t id, std::string_view json);

// Scripts queued for one page, as few evaluations as hold them: consecutive scripts are joined, in
// order, into evaluations of at most `limit` bytes of script each (a longer script goes alone). In a
// joined evaluation each script runs in a block of its own, so one that throws does not stop the ones
// after it; its error is reported as an uncaught one is (reportError, whose own failure is passed
// over, so a page that replaces it cannot stop the scripts after it). A script that goes alone is
// evaluated as it is.
std::vector<std::string> batch(std::vector<std::string> scripts, std::size_t limit);

}  // namespace halyx::js
