#include "halyx/bridge/ipc_message.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/serialize.hpp>
#include <map>
#include <optional>
#include <set>

#include "halyx/core/js.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/core/json_read.hpp"
#include "halyx/core/text.hpp"

namespace halyx::bridge {
namespace bj = boost::json;

namespace {

template <class T>
Result<T> field(const bj::object& o, std::string_view key) {
  const bj::value* v = o.if_contains(key);
  if (!v) return fail("missing field `" + std::string(key) + "`");
  return json::decode<T>(*v);
}

// Reads only the top-level scalar members of a message (at any nesting below them), for a message
// whose payload the reader refused: the call can then still be answered with the refusal.
class EnvelopeScan {
 public:
  static constexpr std::size_t max_object_size = bj::object::max_size();
  static constexpr std::size_t max_array_size = bj::array::max_size();
  static constexpr std::size_t max_key_size = bj::string::max_size();
  static constexpr std::size_t max_string_size = bj::string::max_size();

  std::map<std::string, bj::value, std::less<>> members;  // top-level strings and numbers
  bool duplicate = false;

  bool on_document_begin(bj::error_code&) { return true; }
  bool on_document_end(bj::error_code&) { return true; }
  bool on_object_begin(bj::error_code&) { return enter(); }
  bool on_object_end(std::size_t, bj::error_code&) { return leave(); }
  bool on_array_begin(bj::error_code&) { return enter(); }
  bool on_array_end(std::size_t, bj::error_code&) { return leave(); }
  bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) {
    if (depth_ == 1) key_.append(s.data(), s.size());
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, bj::error_code& ec) {
    if (depth_ != 1) return true;
    key_.append(s.data(), s.size());
    if (!keys_.insert(key_).second) {
      duplicate = true;
      ec = bj::error::syntax;
      return false;
    }
    current_ = std::move(key_);
    key_.clear();
    return true;
  }
  bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) {
    if (depth_ == 1) string_.append(s.data(), s.size());
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
    if (depth_ == 1) {
      string_.append(s.data(), s.size());
      members[current_] = bj::string(string_);
    }
    string_.clear();
    return true;
  }
  bool on_number_part(bj::string_view, bj::error_code&) { return true; }
  bool on_int64(std::int64_t i, bj::string_view, bj::error_code&) { return scalar(bj::value(i)); }
  bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) { return scalar(bj::value(u)); }
  bool on_double(double d, bj::string_view, bj::error_code&) { return scalar(bj::value(d)); }
  bool on_bool(bool b, bj::error_code&) { return scalar(bj::value(b)); }
  bool on_null(bj::error_code&) { return scalar(bj::value(nullptr)); }
  bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
  bool on_comment(bj::string_view, bj::error_code&) { return true; }

 private:
  bool enter() {
    ++depth_;
    return true;
  }
  bool leave() {
    --depth_;
    return true;
  }
  bool scalar(bj::value v) {
    if (depth_ == 1) members[current_] = std::move(v);
    return true;
  }
  std::size_t depth_ = 0;
  std::set<std::string, std::less<>> keys_;
  std::string key_, current_, string_;
};

// The call of a message whose payload was refused, when its envelope itself is sound.
std::optional<InvokeRequest> refused_payload_call(std::string_view text, const std::string& page_url, std::string why) {
  // The reader descends recursively: the scan's own bound keeps a hostile nesting from exhausting the
  // main thread's stack; a message deeper than that gets the console error.
  bj::parse_options options;
  options.max_depth = 4 * json::kMaxDepth;
  bj::basic_parser<EnvelopeScan> parser(options);
  bj::error_code ec;
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec || used != text.size()) return std::nullopt;
  const auto& m = parser.handler().members;
  auto get = [&](std::string_view key) -> const bj::value* {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
  };
  const bj::value* cmd = get("cmd");
  const bj::value* key = get("__HALYX_INVOKE_KEY__");
  if (!cmd || !cmd->is_string() || !key || !key->is_string() || !get("callback") || !get("error")) return std::nullopt;
  auto callback = json::decode<std::uint32_t>(*get("callback"));
  auto error = json::decode<std::uint32_t>(*get("error"));
  if (!callback || !error) return std::nullopt;
  InvokeRequest out;
  out.cmd = std::string(cmd->get_string());
  out.callback = *callback;
  out.error = *error;
  out.url = page_url;
  out.invoke_key = std::string(key->get_string());
  out.body = bj::value(nullptr);
  out.body_error = std::move(why);
  return out;
}

}  // namespace

Result<InvokeRequest> read_ipc_message(std::string_view text, const std::string& page_url) {
  // The envelope adds one level: a payload may nest as deep as over the scheme transport.
  auto parsed = json::parse_detailed(text, json::kMaxDepth + 1);
  if (!parsed) {
    // A refused payload (too deep, a key given twice) inside a sound envelope is the call's error
    // reply, as over the scheme transport; anything else cannot be answered.
    if (parsed.error().kind == json::ParseFailure::Content) {
      std::string why = parsed.error().text == json::too_deep_text(json::kMaxDepth + 1) ? json::too_deep_text()
                                                                                        : parsed.error().text;
      if (auto call = refused_payload_call(text, page_url, why)) return std::move(*call);
    }
    return fail(std::move(parsed.error().text));
  }
  bj::value v = std::move(*parsed);
  if (!v.is_object()) return fail(json::invalid_type(v, "an ipc message"));
  bj::object& o = v.get_object();

  InvokeRequest out;
  out.url = page_url;
  auto cmd = field<std::string>(o, "cmd");
  if (!cmd) return fail(cmd.error());
  out.cmd = std::move(*cmd);
  auto callback = field<std::uint32_t>(o, "callback");
  if (!callback) return fail(callback.error());
  out.callback = *callback;
  auto error = field<std::uint32_t>(o, "error");
  if (!error) return fail(error.error());
  out.error = *error;
  bj::value* payload = o.if_contains("payload");
  if (!payload) return fail("missing field `payload`");
  out.body = std::move(*payload);  // the message is not read again: its payload moves, not copied

  if (const bj::value* options = o.if_contains("options"); options && !options->is_null()) {
    if (!options->is_object()) return fail(json::invalid_type(*options, "call options"));
    if (const bj::value* cpb = options->get_object().if_contains("customProtocolIpcBlocked"); cpb && !cpb->is_null()) {
      if (!cpb->is_bool()) return fail(json::invalid_type(*cpb, "a boolean"));
    }
    if (const bj::value* headers = options->get_object().if_contains("headers"); headers && !headers->is_null()) {
      if (!headers->is_object()) return fail(json::invalid_type(*headers, "a header map"));
      for (const auto& kv : headers->get_object()) {
        if (!text::is_token(kv.key())) return fail("invalid HTTP header name `" + std::string(kv.key()) + "`");
        if (!kv.value().is_string()) return fail(json::invalid_type(kv.value(), "a header value"));
        const std::string_view value = kv.value().get_string();
        if (!text::is_visible(value)) return fail("failed to parse header value of `" + std::string(kv.key()) + "`");
        out.headers.add(std::string(kv.key()), std::string(value));
      }
    }
  }

  auto key = field<std::string>(o, "__HALYX_INVOKE_KEY__");
  if (!key) return fail(key.error());
  out.invoke_key = std::move(*key);
  return out;
}

std::string console_error_script(std::string_view text) { return "console.error(" + js::string_literal(text) + ")"; }

namespace {

// Whether the text goes to the page as a JSON.parse call (see callback_data).
bool as_parse_call(std::string_view json) {
  // Long objects and arrays parse faster as one string than as a literal, and a text with a
  // "__proto__" key must be parsed to keep it a property; the string must stay within the engine's
  // string length limit.
  // (The literal is at most twice the text: only a text of half the limit or more is counted.)
  return ((json.size() > kCallbackParseThreshold && (json.front() == '{' || json.front() == '[')) ||
          js::literal_differs_from_json(json)) &&
         (json.size() < kCallbackStringLimit / 2 || js::json_parse_literal_size(json) < kCallbackStringLimit);
}

}  // namespace

std::string callback_data(std::string_view json) { return as_parse_call(json) ? js::json_parse(json) : std::string(json); }

std::string callback_script(std::uint32_t id, std::string_view json) {
  // The reply's text is written once, into the script itself.
  return as_parse_call(json) ? js::callback_json_parse(id, json) : js::callback(id, json);
}

std::string reply_script(std::uint32_t callback, std::uint32_t error, const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Json:
      return callback_script(callback, reply.json);
    case Reply::Kind::Raw:
      // Over messages raw bytes arrive as an array of numbers.
      return callback_script(callback, js::byte_array(reply.bytes));
    case Reply::Kind::Error:
      return callback_script(error, bj::serialize(reply.error));
  }
  return {};
}

std::string reply_script(const InvokeRequest& call, const Reply& reply) {
  return reply_script(call.callback, call.error, reply);
}

}  // namespace halyx::bridge
