// The scheme transport's request reader. Input: method, address, header lines ("Name: value") up to
// an empty line, then the body. Whatever a page sends, the reader hands routing a call or answers
// with a response of its own (CORS headers always, status 200 only for a preflight, a text for a
// refusal); a call it hands on carries exactly what the request said.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/bridge/ipc_scheme.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/core/text.hpp"

namespace {

halyx::platform::HttpRequest request_of(std::string_view text) {
  halyx::platform::HttpRequest req;
  auto head = fuzz_lines(text, 3);
  req.method = std::string(head[0]);
  req.url = std::string(head[1]);
  std::string_view rest = head[2];
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (line.empty()) break;
    const auto colon = line.find(':');
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    req.headers.add(std::string(line.substr(0, colon)), std::string(value));
  }
  req.body.assign(rest.begin(), rest.end());
  return req;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  for (bool known : {true, false}) {
    const auto req = request_of(text);
    auto r = halyx::bridge::read_ipc_request(req, known);
    if (!r) {
      const auto& resp = r.error();
      const std::string* allow = resp.headers.find("Access-Control-Allow-Origin");
      FUZZ_CHECK(allow && *allow == "*");
      FUZZ_CHECK((resp.status == 200) == (req.method == "OPTIONS"));
      if (resp.status != 200) {
        FUZZ_CHECK(resp.status == 405 || resp.status == 500);
        FUZZ_CHECK(!resp.body.empty());
        const std::string* type = resp.headers.find("Content-Type");
        FUZZ_CHECK(type && *type == "text/plain");
      }
      continue;
    }
    FUZZ_CHECK(known && req.method == "POST");
    FUZZ_CHECK(r->invoke_key == *req.headers.find("Halyx-Invoke-Key"));
    FUZZ_CHECK(r->url == *req.headers.find("Origin"));
    FUZZ_CHECK(halyx::text::parse_u32(*req.headers.find("Halyx-Callback")) == r->callback);
    FUZZ_CHECK(halyx::text::parse_u32(*req.headers.find("Halyx-Error")) == r->error);
    FUZZ_CHECK(r->headers.fields() == req.headers.fields());
    if (auto* bytes = std::get_if<halyx::bridge::Bytes>(&r->body)) {
      FUZZ_CHECK(*bytes == req.body);
    } else {
      // A JSON body is the body's value, an empty one an empty object.
      const auto& value = std::get<boost::json::value>(r->body);
      if (req.body.empty()) {
        FUZZ_CHECK(value.is_object() && value.get_object().empty());
      } else {
        auto parsed = halyx::json::parse(std::string_view(reinterpret_cast<const char*>(req.body.data()), req.body.size()));
        FUZZ_CHECK(parsed && *parsed == value);
      }
    }
  }
  return 0;
}
