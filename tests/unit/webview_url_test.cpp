#include <gtest/gtest.h>

#include "halyx/config/webview_url.hpp"

using halyx::config::WebviewUrl;
using Kind = WebviewUrl::Kind;

TEST(WebviewUrl, ClassifiesAddressesAndPaths) {
  struct Case {
    const char* text;
    Kind kind;
  } cases[] = {
      {"index.html", Kind::App},        {"pages/a.html?x=1", Kind::App},    {"/abs/path", Kind::App},
      {"https://example.com/x", Kind::External}, {"HTTP://example.com", Kind::External},
      {"halyx://localhost/x", Kind::CustomProtocol}, {"data:text/html,hi", Kind::CustomProtocol},
      {"about:blank", Kind::CustomProtocol},
  };
  for (const auto& c : cases) EXPECT_EQ(WebviewUrl::parse(c.text).kind, c.kind) << c.text;
}

TEST(WebviewUrl, ResolvesApplicationPathsAgainstTheBase) {
  const std::string base = "https://app.example.com/";
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"index.html", "https://app.example.com/"},
      {"settings.html", "https://app.example.com/settings.html"},
      {"a/b.html?q=1#f", "https://app.example.com/a/b.html?q=1#f"},
      {"/root.html", "https://app.example.com/root.html"},
      {"../../up.html", "https://app.example.com/up.html"},
      // Dot segments above the root, the path shorter for it: nothing else of the address changes.
      {"/./../x", "https://app.example.com/x"},
      {"a/../../b?q=1#f", "https://app.example.com/b?q=1#f"},
      {"./..", "https://app.example.com/"},
      {"/./..", "https://app.example.com/"},
      {"my page.html", "https://app.example.com/my%20page.html"},
      {"https://other.example.org/x?y", "https://other.example.org/x?y"},
      {"halyx://localhost/index.html", "halyx://localhost/index.html"},
  };
  for (const auto& c : cases) {
    auto r = halyx::config::resolve_webview_url(WebviewUrl::parse(c.text), base);
    ASSERT_TRUE(r) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.expected) << c.text;
  }
  // Against a base without an authority, a path that would start with "//" stays a path.
  EXPECT_EQ(*halyx::config::resolve_webview_url(WebviewUrl::parse("..//x"), "https:/"), "https:/.//x");
  // "index.html" is the base address itself, unchanged, whatever the base looks like.
  EXPECT_EQ(*halyx::config::resolve_webview_url(WebviewUrl::parse("index.html"), "https://h:8443/app/?k=1"),
            "https://h:8443/app/?k=1");
}
