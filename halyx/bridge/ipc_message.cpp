#include "halyx/bridge/ipc_message.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "halyx/core/js.hpp"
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

}  // namespace

Result<InvokeRequest> read_ipc_message(std::string_view text, const std::string& page_url) {
  boost::system::error_code ec;
  bj::value v = bj::parse(text, ec);
  if (ec) return fail(ec.message());
  if (!v.is_object()) return fail(json::invalid_type(v, "an ipc message"));
  const bj::object& o = v.get_object();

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
  const bj::value* payload = o.if_contains("payload");
  if (!payload) return fail("missing field `payload`");
  out.body = *payload;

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

std::string callback_data(std::string_view json) {
  // Long objects and arrays parse faster as one string than as a literal; the string must stay
  // within the engine's string length limit.
  if (json.size() > kCallbackParseThreshold && (json.front() == '{' || json.front() == '[')) {
    std::string parse = js::json_parse(json);
    if (parse.size() - std::string_view("JSON.parse('')").size() < kCallbackStringLimit) return parse;
  }
  return std::string(json);
}

std::string callback_script(std::uint32_t id, std::string_view json) { return js::callback(id, callback_data(json)); }

std::string reply_script(const InvokeRequest& call, const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Json:
      return callback_script(call.callback, reply.json);
    case Reply::Kind::Raw:
      // Over messages raw bytes arrive as an array of numbers.
      return callback_script(call.callback, js::byte_array(reply.bytes));
    case Reply::Kind::Error:
      return callback_script(call.error, bj::serialize(reply.error));
  }
  return {};
}

}  // namespace halyx::bridge
