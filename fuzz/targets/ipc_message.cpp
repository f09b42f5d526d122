// The message transport's reader and the scripts that answer it. A message the reader takes is
// written out again and read to the same call; a refusal is a text, and the console script that
// reports it carries that text as a string literal. The callback scripts carry JSON so that the page
// reads back exactly the value that was sent.
#include <boost/json/serialize.hpp>
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/bridge/ipc_message.hpp"
#include "halyx/core/js.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/core/text.hpp"

namespace bj = boost::json;

namespace {

constexpr std::string_view kPage = "https://localhost:47443/";

// A JSON string literal reads back as the text; no line terminator appears raw in a script.
void check_literal(std::string_view text) {
  const std::string lit = halyx::js::string_literal(text);
  FUZZ_CHECK(lit.find('\n') == std::string::npos && lit.find('\r') == std::string::npos);
  auto back = halyx::json::parse(lit);
  FUZZ_CHECK(back && back->is_string());
  // (Valid UTF-8: what the lossy reading leaves as it is.)
  if (halyx::text::utf8_lossy(text) == text) FUZZ_CHECK(std::string_view(back->get_string()) == text);
}

// JSON.parse('<E>'): E unescaped is the JSON text, and holds no lone single quote.
void check_json_parse(const std::string& json) {
  const std::string expr = halyx::js::json_parse(json);
  constexpr std::string_view open = "JSON.parse('", close = "')";
  FUZZ_CHECK(expr.starts_with(open) && expr.ends_with(close));
  const std::string_view inner = std::string_view(expr).substr(open.size(), expr.size() - open.size() - close.size());
  std::string unescaped;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\') {
      FUZZ_CHECK(i + 1 < inner.size() && (inner[i + 1] == '\\' || inner[i + 1] == '\''));
      unescaped += inner[++i];
    } else {
      FUZZ_CHECK(inner[i] != '\'');
      unescaped += inner[i];
    }
  }
  FUZZ_CHECK(unescaped == json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  auto call = halyx::bridge::read_ipc_message(text, std::string(kPage));
  if (!call) {
    FUZZ_CHECK(!call.error().empty());
    const std::string script = halyx::bridge::console_error_script(call.error());
    FUZZ_CHECK(script.starts_with("console.error(\"") && script.ends_with("\")"));
    check_literal(call.error());
    return 0;
  }
  FUZZ_CHECK(call->url == kPage);
  if (call->body_error) {
    // A refused payload: the envelope's fields were read, the payload stands for nothing.
    FUZZ_CHECK(!call->body_error->empty());
    FUZZ_CHECK(std::get<bj::value>(call->body).is_null());
    return 0;
  }

  // Written out as a message again, it reads to the same call.
  bj::object message{{"cmd", call->cmd},
                     {"callback", call->callback},
                     {"error", call->error},
                     {"payload", std::get<bj::value>(call->body)},
                     {"__HALYX_INVOKE_KEY__", call->invoke_key}};
  if (!call->headers.fields().empty()) {
    bj::object headers;
    for (const auto& [name, value] : call->headers.fields()) headers[name] = value;
    message["options"] = bj::object{{"headers", std::move(headers)}};
  }
  const std::string written = bj::serialize(message);
  auto again = halyx::bridge::read_ipc_message(written, std::string(kPage));
  FUZZ_CHECK(again && !again->body_error);
  FUZZ_CHECK(again->cmd == call->cmd && again->callback == call->callback && again->error == call->error);
  FUZZ_CHECK(again->invoke_key == call->invoke_key && again->body == call->body);
  FUZZ_CHECK(again->headers.fields() == call->headers.fields());

  // The reply scripts carry the payload back: as it is, or through JSON.parse for long ones.
  check_literal(call->cmd);
  const std::string payload = bj::serialize(std::get<bj::value>(call->body));
  const std::string data_expr = halyx::bridge::callback_data(payload);
  check_json_parse(payload);
  // As it is, or through JSON.parse: always for a long object or array, and for a text whose
  // "__proto__" key a literal would read as the object's prototype.
  const bool parse = (payload.size() > halyx::bridge::kCallbackParseThreshold && (payload[0] == '{' || payload[0] == '[')) ||
                     payload.find("\"__proto__\"") != std::string::npos;
  FUZZ_CHECK(data_expr == (parse ? halyx::js::json_parse(payload) : payload));
  return 0;
}
