/*
 * Checks what is shown and decided when a page fails to load. load_failure_page builds the HTML
 * shown in its place from the kind of failure, the address and the application's name; same_origin
 * tells whether an address belongs to the product; RetryPauses hands out growing pauses until it
 * is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halyx/core/load_failure.hpp"
#include "halyx/core/origin.hpp"

namespace {

using halyx::LoadFailure;

TEST(LoadFailurePage, SaysWhatHappenedNamesTheAddressAndOffersTryAgain) {
  struct Case {
    LoadFailure failure;
    std::string words;
  };
  const std::vector<Case> cases = {{LoadFailure::Offline, "You are offline"},
                                   {LoadFailure::NotFound, "The server could not be found"},
                                   {LoadFailure::NoAnswer, "The server did not answer"},
                                   {LoadFailure::Certificate, "certificate could not be trusted"}};
  for (const auto& c : cases) {
    const std::string page = halyx::load_failure_page(c.failure, "https://app.example.com/", "Quorvane");
    EXPECT_NE(page.find(c.words), std::string::npos) << c.words;
    EXPECT_NE(page.find("<p class=\"address\">https://app.example.com/</p>"), std::string::npos);
    EXPECT_NE(page.find("href=\"https://app.example.com/\""), std::string::npos);
    EXPECT_NE(page.find(">Try again</a>"), std::string::npos);
    EXPECT_NE(page.find("Quorvane tries again"), std::string::npos);
    // Nothing runs on it, and nothing is left unfilled.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // Placeholders are marked with double underscores, so finding none means that all were filled.
    // This holds only while the address and name passed above contain no "__" themselves.
    EXPECT_EQ(page.find("__"), std::string::npos);
  }
  const std::string certificate = halyx::load_failure_page(LoadFailure::Certificate, "https://a/", "Q");
  EXPECT_NE(certificate.find("no way around"), std::string::npos);
}

TEST(LoadFailurePage, AnAddressCannotAddMarkup) {
  // Placeholder-looking text and markup in the address come out as text, filled in one pass.
  const std::string page =
      halyx::load_failure_page(LoadFailure::NoAnswer, "https://a/\"><script>x()</script>__title__&'", "<b>A</b>");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // The "__title__" from the address must survive as text: a second filling pass would put the
  // name in its place. Each '&' of the address is escaped once, to "&amp;".
  EXPECT_NE(page.find("https://a/&quot;&gt;&lt;script&gt;x()&lt;/script&gt;__title__&amp;&#39;"), std::string::npos);
}

TEST(LoadFailure, ProductPagesAreThoseOfTheAddresssOrigin) {
  struct Case {
    std::string url;
    bool product;
  };
  const std::vector<Case> cases = {{"https://app.example.com/", true},
                                   {"https://app.example.com/deep/page?x#y", true},
                                   {"https://app.example.com:443/", true},
                                   {"https://APP.example.com/", true},
                                   {"http://app.example.com/", false},
                                   {"https://app.example.com:8443/", false},
                                   {"https://other.example.com/", false},
                                   {"about:blank", false},
                                   {"", false}};
  // Scheme, host and port decide. The host's case and an explicit 443 on https make no difference,
  // path, query and fragment are ignored, and a text without such an origin, like "about:blank" or
  // "", does not match.
  for (const auto& c : cases) EXPECT_EQ(halyx::same_origin(c.url, "https://app.example.com/"), c.product) << c.url;
  EXPECT_TRUE(halyx::same_origin("http://localhost:5173/x", "http://localhost:5173/"));
}

TEST(LoadFailure, PausesGrowToAMinuteAndStartAgainAfterALoad) {
  using std::chrono::milliseconds;
  halyx::RetryPauses pauses;
  // Each pause doubles the one before up to a cap: 5, 10, 20 and 40 seconds, then 60 where
  // doubling would give 80.
  const std::vector<milliseconds> expected = {milliseconds(5000),  milliseconds(10000), milliseconds(20000),
                                              milliseconds(40000), milliseconds(60000), milliseconds(60000)};
  for (const auto& e : expected) EXPECT_EQ(pauses.next(), e);
  pauses.reset();
  EXPECT_EQ(pauses.next(), milliseconds(5000));
}

}  // namespace
