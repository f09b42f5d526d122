/*
 * Covers how an address of the app's own scheme becomes an asset path, how that path is looked up
 * and answered, and how a window's address is reduced to its origin.
 */
#include <gtest/gtest.h>

#include "halyx/bridge/content_scheme.hpp"

using namespace halyx::bridge;

// Query, fragment and trailing slash are dropped and escapes decoded. A byte that is not valid
// UTF-8, such as `%FF`, becomes the three-byte replacement character. Another host yields
// `index.html`, whatever its path.
TEST(ContentScheme, PathsAndAnswers) {
  struct Case {
    const char* url;
    const char* path;
  } cases[] = {
      {"halyx://localhost/", "index.html"},
      {"halyx://localhost", "index.html"},
      {"halyx://localhost/app/main.js?v=2#top", "app/main.js"},
      {"halyx://localhost/a%20b/", "a b"},
      {"halyx://otherhost/x", "index.html"},
      {"halyx://localhost/%FF", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_path(c.url), c.path) << c.url;
    // With no assets even the `index.html` fallback fails, so the error body shows the path that
    // was looked up.
    auto r = content_response(c.url, {}, "https://app.example.com");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), std::string("asset not found: ") + c.path);
    EXPECT_EQ(*r.headers.find("Access-Control-Allow-Origin"), "https://app.example.com");
    EXPECT_EQ(*r.headers.find("Content-Type"), "text/plain");
  }
  // Lookup order: the path, + ".html", + "/index.html", then "index.html".
  const Assets assets{{"about.html", {'a'}}, {"docs/index.html", {'d'}}, {"index.html", {'i'}}};
  EXPECT_EQ(content_response("halyx://localhost/about", assets, "").body.view(), "a");
  EXPECT_EQ(content_response("halyx://localhost/docs/", assets, "").body.view(), "d");
  EXPECT_EQ(content_response("halyx://localhost/missing", assets, "").body.view(), "i");
}

// The scheme's default port is left out and others are kept. Addresses without a host give the
// text `null`.
TEST(ContentScheme, WindowOrigin) {
  EXPECT_EQ(window_origin("https://app.example.com/"), "https://app.example.com");
  EXPECT_EQ(window_origin("https://app.example.com:443/x"), "https://app.example.com");
  EXPECT_EQ(window_origin("https://localhost:47443/"), "https://localhost:47443");
  EXPECT_EQ(window_origin("http://h:80/"), "http://h");
  EXPECT_EQ(window_origin("data:text/html,x"), "null");
  EXPECT_EQ(window_origin("about:blank"), "null");
}
