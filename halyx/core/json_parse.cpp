/*
 * Parses page JSON by driving Boost.JSON's event parser with a handler of its own. The parser
 * reports each key, scalar and container end to the handler, which checks it and pushes it onto a
 * value stack; the finished value is released from there. A refusal by the handler stops the
 * parser through an error code and leaves its text in `failure`, which tells it apart from
 * malformed JSON.
 */
#include "halyx/core/json_parse.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

namespace halyx::json {
namespace {

namespace bj = boost::json;

// Receives the parser's events. Returning false with `ec` set stops the parse. One handler serves
// one text, since only the value stack is reset at the start of a document.
class ExactHandler {
 public:
  // The parser checks sizes against these constants, which are the limits of the containers being
  // built.
  static constexpr std::size_t max_object_size = bj::object::max_size();
  static constexpr std::size_t max_array_size = bj::array::max_size();
  static constexpr std::size_t max_key_size = bj::string::max_size();
  static constexpr std::size_t max_string_size = bj::string::max_size();

  bj::value_stack st;
  std::string failure;  // set when a value is refused (a key given twice, a number past any double)

  bool on_document_begin(bj::error_code&) {
    st.reset();
    return true;
  }
  bool on_document_end(bj::error_code&) { return true; }
  bool on_object_begin(bj::error_code&) {
    // One key set for each open object, the innermost last. In {"a":[{"a":1}]} the two "a" keys
    // fall into different sets and both pass. Arrays need no set, as they have no keys.
    keys_.emplace_back();
    return true;
  }
  bool on_object_end(std::size_t n, bj::error_code&) {
    keys_.pop_back();
    // The `n` members are already on the stack, and this folds them into one object.
    st.push_object(n);
    return true;
  }
  bool on_array_begin(bj::error_code&) { return true; }
  bool on_array_end(std::size_t n, bj::error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
    // A key may arrive in pieces. The stack gathers them for the value, and `key_` gathers them
    // again for the duplicate check.
    key_.append(s.data(), s.size());
    st.push_chars(s);
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, bj::error_code& ec) {
    key_.append(s.data(), s.size());
    if (!keys_.back().insert(key_).second) {
      failure = "duplicate field `" + key_ + "`";
      ec = bj::error::syntax;
      return false;
    }
    // Must be empty before the next key, or that key would be appended to this one.
    key_.clear();
    st.push_key(s);
    return true;
  }
  bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(bj::string_view s, bj::error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) {
    // Drops any parts gathered for this number, so that they cannot run into the text of a later
    // double.
    number_.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
    number_.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, bj::string_view s, bj::error_code& ec) {
    number_.append(s.data(), s.size());
    // For example 1e400, which is valid JSON syntax but has no finite double.
    if (std::isinf(d)) {
      // Past the largest double: no JSON could carry it on (it would be written as "Infinity").
      failure = "number out of range";
      ec = bj::error::syntax;
      return false;
    }
    // The number's text, converted correctly rounded; the library's value where the text is below
    // the range of a double (zero, as the conversion would answer).
    double exact = 0;
    const auto [end, error] = std::from_chars(number_.data(), number_.data() + number_.size(), exact);
    // The conversion counts only if it succeeded and used the whole text; otherwise the parser's
    // own `d` stands.
    st.push_double(error == std::errc() && end == number_.data() + number_.size() ? exact : d);
    number_.clear();
    return true;
  }
  bool on_bool(bool b, bj::error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(bj::error_code&) {
    st.push_null();
    return true;
  }
  // Part of the interface the parser expects. Comments in the text are still refused, because the
  // options leave them off.
  bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
  bool on_comment(bj::string_view, bj::error_code&) { return true; }

 private:
  // The keys of each open object, ordered: a page's body of keys chosen to collide in a hash table
  // cannot make the check quadratic.
  std::vector<std::set<std::string, std::less<>>> keys_;
  std::string key_;
  std::string number_;
};

}  // namespace

std::string too_deep_text(std::size_t max_depth) {
  return "JSON nested deeper than " + std::to_string(max_depth) + " levels";
}

// Builds a new parser for each call, so no keys or number text carry over from an earlier one.
tl::expected<boost::json::value, ParseError> parse_detailed(std::string_view text, std::size_t max_depth) {
  bj::parse_options options;
  options.max_depth = max_depth;
  bj::basic_parser<ExactHandler> parser(options);
  bj::error_code ec;
  // The false says that no more input follows, so a text that breaks off early is an error.
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  // The parser stops after one complete value: in "{} x" the x is left over and becomes an error
  // here.
  if (!ec && used < text.size()) ec = bj::error::extra_data;
  if (ec) {
    // Checked before the error code, because the handler stops with a plain syntax error that
    // would otherwise be reported as malformed text.
    if (!parser.handler().failure.empty()) return tl::unexpected(ParseError{ParseFailure::Content, parser.handler().failure});
    if (ec == bj::error::too_deep) return tl::unexpected(ParseError{ParseFailure::Content, too_deep_text(max_depth)});
    return tl::unexpected(ParseError{ParseFailure::Syntax, ec.message()});
  }
  // Reached only without an error, when the stack holds exactly the one finished value.
  return parser.handler().st.release();
}

Result<boost::json::value> parse(std::string_view text, std::size_t max_depth) {
  auto v = parse_detailed(text, max_depth);
  // Passes on the text alone; callers that need the kind use parse_detailed.
  if (!v) return fail(std::move(v.error().text));
  return std::move(*v);
}

}  // namespace halyx::json
