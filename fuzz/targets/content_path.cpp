// The content scheme's path handling: any address reads to an asset path, and the answer is the
// asset of one of the four candidate names or a 500 that names the path.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/bridge/content_scheme.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(fuzz_text(data, size));
  const std::string path = halyx::bridge::content_path(url);
  FUZZ_CHECK(halyx::bridge::content_path(url) == path);

  static const halyx::bridge::Assets with_index{{"index.html", {'i'}}, {"a/b.js", {'b'}}, {"docs/index.html", {'d'}}};
  static const halyx::bridge::Assets without_index{{"a/b.js", {'b'}}};
  const auto found = halyx::bridge::content_response(url, with_index, "halyx://localhost");
  FUZZ_CHECK(found.status == 200);  // index.html answers every miss
  const auto resp = halyx::bridge::content_response(url, without_index, "halyx://localhost");
  if (resp.status == 200) {
    FUZZ_CHECK(path == "a/b.js");
    FUZZ_CHECK(resp.body.view() == "b");
  } else {
    FUZZ_CHECK(resp.status == 500);
    const std::string body(resp.body.begin(), resp.body.end());
    FUZZ_CHECK(body == "asset not found: " + path);
    FUZZ_CHECK(resp.headers.find("Access-Control-Allow-Origin") != nullptr);
  }
  return 0;
}
