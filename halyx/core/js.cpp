#include "halyx/core/js.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "halyx/core/text.hpp"

namespace halyx::js {

// Invalid UTF-8 (never in what a page sent: the JSON reader refuses it) becomes U+FFFD.
std::string string_literal(std::string_view text) { return text::json_quote(text); }

namespace {
constexpr std::string_view kParseOpen = "JSON.parse('";
constexpr std::string_view kParseClose = "')";
constexpr std::string_view kCallbackHead = "window.__HALYX_INTERNALS__.runCallback(";

// What a single-quoted literal cannot hold as it is: its quote, a backslash, a line break.
bool needs_escape(char c) { return c == '\n' || c == '\r' || c == '\\' || c == '\''; }

void append_json_parse(std::string& out, std::string_view json) {
  out += kParseOpen;
  // The text between the characters that need an escape goes in as runs, not a character at a time.
  std::size_t run = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (!needs_escape(c)) continue;
    out.append(json.data() + run, i - run);
    out += c == '\n' ? std::string_view("\\n") : c == '\r' ? std::string_view("\\r") : c == '\\' ? std::string_view("\\\\") : std::string_view("\\'");
    run = i + 1;
  }
  out.append(json.data() + run, json.size() - run);
  out += kParseClose;
}

// Room for the literal without a pass over the text to count its escapes (a reply may be large):
// most JSON has few quotes, backslashes and line breaks.
std::size_t literal_room(std::string_view json) { return json.size() + json.size() / 8 + kParseOpen.size() + kParseClose.size(); }

// "window.__HALYX_INTERNALS__.runCallback(<id>, " with room for `room` more bytes and the close.
std::string callback_head(std::uint32_t id, std::size_t room) {
  std::string out;
  out.reserve(kCallbackHead.size() + 16 + room);
  out += kCallbackHead;
  out += std::to_string(id);
  out += ", ";
  return out;
}
}  // namespace

std::size_t json_parse_literal_size(std::string_view json) {
  std::size_t size = json.size();
  for (char c : json) size += needs_escape(c);
  return size;
}

std::string json_parse(std::string_view json) {
  std::string out;
  out.reserve(literal_room(json));
  append_json_parse(out, json);
  return out;
}

bool literal_differs_from_json(std::string_view json) { return json.find("\"__proto__\"") != std::string_view::npos; }

std::string value(const boost::json::value& v) { return json_parse(boost::json::serialize(v)); }

std::string byte_array(std::span<const std::uint8_t> bytes) {
  std::string out;
  // At most three digits and a comma for each byte, plus the brackets.
  out.reserve(bytes.size() * 4 + 2);
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(bytes[i]);
  }
  out += ']';
  return out;
}

std::vector<std::string> batch(std::vector<std::string> scripts, std::size_t limit) {
  // The line break that opens kClose ends a trailing // comment in the script, which would
  // otherwise swallow the closing brace.
  constexpr std::string_view kOpen = "try {\n";
  // The page's reportError may throw: that must not stop the scripts after this one.
  constexpr std::string_view kClose = "\n} catch (e) { try { reportError(e); } catch (_) {} }\n";
  std::vector<std::string> out;
  std::vector<std::string> group;
  std::size_t group_bytes = 0;
  const auto close_group = [&] {
    if (group.size() == 1) {
      out.push_back(std::move(group.front()));
    } else if (!group.empty()) {
      std::string joined;
      joined.reserve(group_bytes + group.size() * (kOpen.size() + kClose.size()));
      for (const auto& s : group) {
        joined += kOpen;
        joined += s;
        joined += kClose;
      }
      out.push_back(std::move(joined));
    }
    group.clear();
    group_bytes = 0;
  };
  for (auto& s : scripts) {
    // Only script bytes count, not the wrappers. With a limit of 10, sizes 4, 5 and 3 give two
    // evaluations: 9 bytes, then 3. An empty group takes a script of any size, and one over the
    // limit is closed off before the next joins.
    if (!group.empty() && group_bytes + s.size() > limit) close_group();
    group_bytes += s.size();
    group.push_back(std::move(s));
  }
  // The last group is still open after the loop; with no scripts this adds nothing.
  close_group();
  return out;
}

std::string callback(std::uint32_t id, std::string_view expression) {
  std::string out = callback_head(id, expression.size());
  out += expression;
  out += ')';
  return out;
}

std::string callback(std::uint32_t id, std::span<const std::string_view> expression_parts) {
  std::size_t size = 0;
  for (std::string_view part : expression_parts) size += part.size();
  std::string out = callback_head(id, size);
  for (std::string_view part : expression_parts) out += part;
  out += ')';
  return out;
}

std::string callback_json_parse(std::uint32_t id, std::string_view json) {
  std::string out = callback_head(id, literal_room(json));
  append_json_parse(out, json);
  out += ')';
  return out;
}

}  // namespace halyx::js
