/*
 * Checks how a page's call is read and answered over two transports: HTTP requests to the ipc
 * scheme, and JSON text messages. A scheme request is read into an invoke request or refused with
 * a finished HTTP response that can be sent as it is; a message is refused with just an error
 * text. Replies travel back the same two ways, as a response or as a script that runs the page's
 * callback. The scheme tests start from one well-formed request and spoil parts of it, while the
 * message tests write out the JSON envelope.
 */
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "halyx/bridge/ipc_message.hpp"
#include "halyx/bridge/ipc_scheme.hpp"

using namespace halyx::bridge;
using halyx::platform::HttpRequest;

namespace {

// The path is percent-encoded: %3A is a colon and %7C a bar, so the command reads as
// plugin:window|title. The refusal cases rely on this request being accepted, since otherwise they
// could fail for a reason other than their own change.
HttpRequest good() {
  HttpRequest r;
  r.method = "POST";
  r.url = "ipc://localhost/plugin%3Awindow%7Ctitle";
  r.headers = {{"Content-Type", "application/json"},
               {"Halyx-Invoke-Key", "key"},
               {"Origin", "https://app.example"},
               {"Halyx-Callback", "1"},
               {"Halyx-Error", "2"}};
  r.body = {'{', '}'};
  return r;
}

std::string body_of(const halyx::platform::HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

}  // namespace

TEST(IpcSchemeRequest, ReadsAWellFormedCall) {
  auto r = read_ipc_request(good(), true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->cmd, "plugin:window|title");
  EXPECT_EQ(r->callback, 1u);
  EXPECT_EQ(r->error, 2u);
  EXPECT_EQ(r->url, "https://app.example");
  EXPECT_EQ(r->invoke_key, "key");
  EXPECT_TRUE(std::get<boost::json::value>(r->body).is_object());

  // The path holds C3 A9, a valid two-byte character, then FF, which cannot occur in UTF-8 and
  // comes out as three bytes. One leading plus sign is accepted in a callback id. The lower-case
  // content-type has to take the place of the one from good(), or these three bytes would be
  // parsed as JSON.
  auto req = good();
  req.url = "ipc://localhost/caf%C3%A9%FF";
  req.headers.set("Halyx-Callback", "+42");
  req.headers.set("content-type", "application/octet-stream");
  req.body = {1, 2, 3};
  r = read_ipc_request(req, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->cmd, "caf\xC3\xA9\xEF\xBF\xBD");  // invalid UTF-8 becomes U+FFFD
  EXPECT_EQ(r->callback, 42u);
  EXPECT_EQ(std::get<Bytes>(r->body), (Bytes{1, 2, 3}));

  // With a JSON content type, an empty body stands for an empty object instead of being a syntax
  // error. Parameters after the media type, such as a charset, do not change how the body is read.
  req = good();
  req.body.clear();
  EXPECT_EQ(std::get<boost::json::value>(read_ipc_request(req, true)->body), boost::json::object());
  req.headers.set("Content-Type", "application/json; charset=utf-8");
  EXPECT_TRUE(read_ipc_request(req, true));
  req.headers.set("Content-Type", "\x01");  // not a visible string: counts as raw bytes
  EXPECT_TRUE(std::holds_alternative<Bytes>(read_ipc_request(req, true)->body));
}

// The content type is looked at before the invoke key, the key before the remaining headers, and
// the callback id before the error id. Several rows lack more than one header, so the expected
// text shows which check came first.
TEST(IpcSchemeRequest, RejectionsInReadingOrder) {
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> change;
    int status;
    std::string body;
  };
  // Ids must fit 32 bits: 4294967296 is one more than the largest value and gets the numeric
  // message, as do a minus sign and a second plus. The id ending in a newline fails earlier, as a
  // header that is not a visible string, and so has a different text.
  const Case cases[] = {
      {"get", [](HttpRequest& r) { r.method = "GET"; }, 405, "only POST and OPTIONS are allowed"},
      {"options", [](HttpRequest& r) { r.method = "OPTIONS"; }, 200, ""},
      {"bad type before key",
       [](HttpRequest& r) { r.headers = {{"Content-Type", "json"}}; },
       500, "unknown content type"},
      {"no key", [](HttpRequest& r) { r.headers = {{"Content-Type", "application/json"}}; }, 500,
       "missing Halyx-Invoke-Key header"},
      {"key not visible", [](HttpRequest& r) { r.headers.set("Halyx-Invoke-Key", "k\xC3\xA9"); }, 500,
       "Halyx invoke key header value must be a string"},
      {"no origin",
       [](HttpRequest& r) {
         // Content-Type is absent here too, yet the answer is about Origin: a missing type passes
         // the type check, unlike a malformed one such as "json".
         r.headers = {{"Halyx-Invoke-Key", "k"}, {"Halyx-Callback", "1"}, {"Halyx-Error", "2"}};
       },
       500, "missing Origin header"},
      {"origin not visible", [](HttpRequest& r) { r.headers.set("Origin", "https://\x7F"); }, 500,
       "Origin header value must be a string"},
      {"origin not a url", [](HttpRequest& r) { r.headers.set("Origin", "null"); }, 500, "Origin header is not a valid URL"},
      {"no callback", [](HttpRequest& r) { r.headers = {{"Halyx-Invoke-Key", "k"}, {"Origin", "https://a"}}; },
       500, "missing Halyx-Callback header"},
      {"callback -1", [](HttpRequest& r) { r.headers.set("Halyx-Callback", "-1"); }, 500,
       "Halyx callback header value must be a numeric string"},
      {"callback 2^32", [](HttpRequest& r) { r.headers.set("Halyx-Callback", "4294967296"); }, 500,
       "Halyx callback header value must be a numeric string"},
      {"callback ++1", [](HttpRequest& r) { r.headers.set("Halyx-Callback", "++1"); }, 500,
       "Halyx callback header value must be a numeric string"},
      {"callback not visible", [](HttpRequest& r) { r.headers.set("Halyx-Callback", "1\n"); }, 500,
       "Halyx callback header value must be a string"},
      {"no error", [](HttpRequest& r) { r.headers = {{"Halyx-Invoke-Key", "k"}, {"Origin", "https://a"}, {"Halyx-Callback", "1"}}; },
       500, "missing Halyx-Error header"},
      {"error text", [](HttpRequest& r) { r.headers.set("Halyx-Error", "two"); }, 500,
       "Halyx error header value must be a numeric string"},
      {"text/plain", [](HttpRequest& r) { r.headers.set("Content-Type", "text/plain"); }, 500,
       "content type text/plain is not implemented"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, so that changes do not add up.
    auto req = good();
    c.change(req);
    auto r = read_ipc_request(req, true);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().status, c.status) << c.name;
    EXPECT_EQ(body_of(r.error()), c.body) << c.name;
    // Refusals need this header as well: without it the browser would hide the status and reason
    // from a page of another origin.
    EXPECT_EQ(*r.error().headers.find("Access-Control-Allow-Origin"), "*") << c.name;
  }
  auto unknown = read_ipc_request(good(), false);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(body_of(unknown.error()), "failed to acquire webview reference");
  // A preflight comes back through error() although its status is 200. The error side means that
  // the response is complete and there is no command to run, not that something failed.
  auto preflight = read_ipc_request([] { auto r = good(); r.method = "OPTIONS"; return r; }(), true);
  EXPECT_EQ(*preflight.error().headers.find("Access-Control-Allow-Headers"), "*");
  auto bad_json = good();
  bad_json.body = {'{', 'x'};
  EXPECT_EQ(read_ipc_request(bad_json, true).error().status, 500);
}

TEST(IpcSchemeRequest, ReplyResponses) {
  auto ok = ipc_reply_response(Reply::ok(boost::json::value{{"a", 1}}));
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(*ok.headers.find("Halyx-Response"), "ok");
  EXPECT_EQ(*ok.headers.find("Content-Type"), "application/json");
  // Scripts of another origin can read just a few response headers by default. Unless
  // Halyx-Response is exposed, the page could not tell an error from a result.
  EXPECT_EQ(*ok.headers.find("Access-Control-Expose-Headers"), "Halyx-Response");
  EXPECT_EQ(body_of(ok), R"({"a":1})");
  auto raw = ipc_reply_response(Reply::ok_bytes({0, 255}));
  EXPECT_EQ(*raw.headers.find("Content-Type"), "application/octet-stream");
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(raw.body.view(), std::string_view("\0\xff", 2));
  auto err = ipc_reply_response(Reply::err_text("no"));
  // A command that fails is still a successful HTTP exchange; the Halyx-Response header carries
  // the outcome.
  EXPECT_EQ(err.status, 200);
  EXPECT_EQ(*err.headers.find("Halyx-Response"), "error");
  EXPECT_EQ(body_of(err), "\"no\"");
}

TEST(IpcMessage, ReadsMessagesAndRefusesMalformedOnes) {
  // The error id is the largest 32-bit value, the unknown key "extra" is ignored, and the header
  // sent as X-A is found as x-a.
  auto m = read_ipc_message(
      R"({"cmd":"c","callback":1,"error":4294967295,"payload":[1],"options":{"headers":{"X-A":"b"},"customProtocolIpcBlocked":true},"__HALYX_INVOKE_KEY__":"k","extra":1})",
      "https://page/");
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->error, 4294967295u);
  EXPECT_EQ(m->url, "https://page/");
  EXPECT_EQ(*m->headers.find("x-a"), "b");
  EXPECT_EQ(m->invoke_key, "k");
  // A null text means that the refusal is checked but not its wording.
  const std::pair<const char*, const char*> bad[] = {
      {"nope", nullptr},
      {R"([1])", "invalid type: sequence, expected an ipc message"},
      {R"({"callback":1,"error":2,"payload":1,"__HALYX_INVOKE_KEY__":"k"})", "missing field `cmd`"},
      {R"({"cmd":"c","callback":-1,"error":2,"payload":1,"__HALYX_INVOKE_KEY__":"k"})", "invalid value: integer `-1`, expected u32"},
      {R"({"cmd":"c","callback":4294967296,"error":2,"payload":1,"__HALYX_INVOKE_KEY__":"k"})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":1})", "missing field `__HALYX_INVOKE_KEY__`"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"bad name":"v"}},"__HALYX_INVOKE_KEY__":"k"})", "invalid HTTP header name `bad name`"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"a":"v\n"}},"__HALYX_INVOKE_KEY__":"k"})", "failed to parse header value of `a`"},
  };
  for (const auto& [text, error] : bad) {
    auto r = read_ipc_message(text, "");
    ASSERT_FALSE(r) << text;
    if (error) {
      EXPECT_EQ(r.error(), error) << text;
    }
  }
  // The quote and the newline are escaped, as a raw one of either would break the script's string
  // literal.
  EXPECT_EQ(console_error_script("a\"b\nc"), R"(console.error("a\"b\nc"))");
}

// When the command, both ids and the key can be read, a bad payload still yields a request, with
// body_error set, so the page can be answered through its error id. If any of those is unusable,
// the whole message is refused.
TEST(IpcMessage, APayloadTheReaderRefusesIsAnsweredWhenTheEnvelopeIsSound) {
  // The extra text goes in before the payload and must bring its own leading comma.
  const auto message = [](const std::string& payload, const std::string& extra = "") {
    return R"({"cmd":"plugin:event|emit","callback":1,"error":2)" + extra + R"(,"payload":)" + payload +
           R"(,"__HALYX_INVOKE_KEY__":"k"})";
  };
  // One level past the limit, and on the next line exactly at it. Inside the envelope the texts
  // nest 514 and 513 deep, yet the second is accepted.
  const std::string deep = std::string(513, '[') + std::string(513, ']');
  const std::string deepest_accepted = std::string(512, '[') + std::string(512, ']');
  // The same depth as over the scheme transport: the envelope's own level does not count.
  auto ok = read_ipc_message(message(deepest_accepted), "");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_FALSE(ok->body_error);
  struct Case {
    std::string text;
    const char* body_error;  // nullptr: refused with no call to answer
  } cases[] = {
      {message(deep), "JSON nested deeper than 512 levels"},
      {message(R"({"a":1,"a":2})"), "duplicate field `a`"},
      {message("1", R"(,"cmd":"again")"), nullptr},  // the envelope itself is not sound
      {message(std::string(1000000, '[')), nullptr},   // hostile nesting: refused, no crash
      {message(deep, R"(,"x":{"cmd":"nested"})"), "JSON nested deeper than 512 levels"},  // only depth 1 counts
      {R"({"cmd":["c"],"callback":1,"error":2,"payload":)" + deep + R"(,"__HALYX_INVOKE_KEY__":"k"})", nullptr},
      {R"({"cmd":"c","callback":1,"payload":)" + deep + R"(,"__HALYX_INVOKE_KEY__":"k"})", nullptr},  // no error id
      {R"({"cmd":"c","callback":1,"error":2,"payload":)" + deep + "}", nullptr},  // no key
  };
  for (const auto& c : cases) {
    auto r = read_ipc_message(c.text, "https://page/");
    if (!c.body_error) {
      // The shown text is cut because one case holds a million brackets.
      EXPECT_FALSE(r) << c.text.substr(0, 80);
      continue;
    }
    ASSERT_TRUE(r) << c.text.substr(0, 80) << ": " << r.error();
    EXPECT_EQ(r->body_error, c.body_error);
    EXPECT_EQ(r->cmd, "plugin:event|emit");  // not the nested "cmd"
    EXPECT_EQ(r->callback, 1u);
    EXPECT_EQ(r->error, 2u);
    EXPECT_EQ(r->invoke_key, "k");
  }
}

TEST(CallbackScript, LongObjectsAndArraysGoThroughJsonParse) {
  // The braces, key and quotes take 8 characters, so this object is exactly 10240 long and stays a
  // literal. The next is 6 + 10233 + 5 = 10244 long and gets wrapped. The string of 20000 stays as
  // it is, since length matters for objects and arrays.
  const std::string obj10240 = "{\"a\":\"" + std::string(10240 - 8, 'x') + "\"}";
  const std::string obj10241 = "{\"a\":\"" + std::string(10241 - 8, 'x') + "'\\\\\"}";
  const std::string str20000 = "\"" + std::string(19998, 'x') + "\"";
  EXPECT_EQ(callback_data(obj10240), obj10240);
  EXPECT_EQ(callback_data(str20000), str20000);
  const std::string parsed = callback_data(obj10241);
  EXPECT_EQ(parsed.substr(0, 12), "JSON.parse('");
  // The input ends in x, a quote, two backslashes, a double quote and a brace. Inside single
  // quotes the quote gains a backslash and the two backslashes become four, while the double quote
  // needs nothing.
  EXPECT_EQ(parsed.substr(parsed.size() - 11), "x\\'\\\\\\\\\"}')");  // quote and backslashes escaped
  EXPECT_EQ(callback_script(7, "[1]"), "window.__HALYX_INTERNALS__.runCallback(7, [1])");
  // The script is written in one pass: the same text as the call wrapped around callback_data's.
  for (const std::string& json : {obj10241, std::string("{\n\"__proto__\":\"it's\"\r}")}) {
    EXPECT_EQ(callback_script(7, json), "window.__HALYX_INTERNALS__.runCallback(7, " + callback_data(json) + ")");
  }
  // This text is short but is wrapped all the same: in a JavaScript object literal a "__proto__"
  // key sets the prototype, whereas JSON.parse makes it an ordinary property.
  EXPECT_EQ(callback_data("{\n\"__proto__\":\"it's\"\r}"), "JSON.parse('{\\n\"__proto__\":\"it\\'s\"\\r}')");

  InvokeRequest call;
  call.callback = 5;
  call.error = 6;
  // A script cannot carry raw bytes, so they are written as an array of numbers. Success goes to
  // callback 5 and failure to error id 6.
  EXPECT_EQ(reply_script(call, Reply::ok_bytes({1, 2, 3})), "window.__HALYX_INTERNALS__.runCallback(5, [1,2,3])");
  EXPECT_EQ(reply_script(call, Reply::err_text("bad")), "window.__HALYX_INTERNALS__.runCallback(6, \"bad\")");
}

TEST(IpcSchemeRequest, ABodyTheEngineCouldNotHandOverIsRefusedWithItsReason) {
  auto req = good();
  req.body.clear();
  // The body is empty here, which would otherwise read as an empty object, so the reason has to be
  // checked before the body or the command would run without its arguments.
  req.body_error = "request body larger than 268435456 bytes";
  auto r = read_ipc_request(std::move(req), true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().status, 500);
  EXPECT_EQ(body_of(r.error()), "request body larger than 268435456 bytes");
}
