/*
 * Pins the limits applied to values before they are used: zoom factors, texts for display, window
 * size limits and data folders. Values are either adjusted to fit or refused with a fixed error,
 * and the tables state which of the two applies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "halyx/core/bounds.hpp"

using namespace halyx;

// Positive finite values are clamped and the rest refused. 5e-324, the smallest positive double,
// is still above zero, so it becomes `kMinZoom`, while 0.0 is an error.
TEST(Bounds, ZoomAboveZeroWithinABrowsersRange) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double asked;
    std::optional<double> applied;  // nothing: refused
  } cases[] = {{1.0, 1.0},   {1.5, 1.5},     {0.1, bounds::kMinZoom}, {1e308, bounds::kMaxZoom},
               {0.0, {}},    {-2.0, {}},     {inf, {}},              {-inf, {}},
               {std::nan(""), {}}, {5e-324, bounds::kMinZoom}};
  for (const auto& c : cases) {
    auto got = bounds::zoom(c.asked);
    if (c.applied) {
      ASSERT_TRUE(got) << c.asked;
      EXPECT_EQ(*got, *c.applied) << c.asked;
    } else {
      ASSERT_FALSE(got) << c.asked;
      EXPECT_EQ(got.error(), bounds::kInvalidZoom);
    }
  }
}

// The bound counts bytes, not characters. A three-byte character starting at `max - 2` would end
// one byte past the bound, so the cut falls before it; a two-byte one starting there just fits.
TEST(Bounds, ShownTextsAreCutAtACharacterBoundary) {
  const std::size_t max = bounds::kMaxShownText;
  const std::string a(max, 'a');
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Quorvane", "Quorvane"},
      {a, a},
      {a + "b", a},
      {std::string(64 << 20, 'a'), a},
      // A character that would straddle the bound is left out whole: two, three and four bytes.
      {std::string(max - 1, 'a') + "\xC3\xA9tail", std::string(max - 1, 'a')},
      {std::string(max - 2, 'a') + "\xE2\x82\xACtail", std::string(max - 2, 'a')},
      {std::string(max - 3, 'a') + "\xF0\x9F\x98\x80tail", std::string(max - 3, 'a')},
      // One that ends exactly at the bound is kept.
      {std::string(max - 2, 'a') + "\xC3\xA9tail", std::string(max - 2, 'a') + "\xC3\xA9"},
      // A lead byte at the bound itself: cut there.
      {a + "\xC3\xA9", a},
  };
  for (const auto& c : cases) EXPECT_EQ(bounds::shown_text(c.text), c.shown) << c.text.size();
}

TEST(Bounds, SizeLimitsPutInOrder) {
  using Side = bounds::Side;
  std::optional<Side> max = Side{100, 900};
  // The minimum wins, side by side: 100 is raised to 400, while 900 is already above 300 and
  // stays.
  bounds::order_size_limits(Side{400, 300}, max);
  EXPECT_EQ(max, (Side{400, 900}));
  std::optional<Side> none;
  // A minimum alone must not create a maximum.
  bounds::order_size_limits(Side{400, 300}, none);
  EXPECT_FALSE(none);
  max = Side{10, 10};
  bounds::order_size_limits(std::nullopt, max);
  EXPECT_EQ(max, (Side{10, 10}));
}

// Paths are normalised before the check, so `./a/../b/` becomes `b` inside the base. The
// comparison goes by whole folder names: `com.quorvane.macos-evil` begins with the same text but
// is a different folder. The base folder itself is refused too.
TEST(Bounds, DataDirectoriesStayInsideTheAppsDataFolder) {
  const std::string base = "/home/u/.local/share/com.quorvane.macos";
  struct Case {
    const char* asked;
    const char* folder;  // nullptr: refused
  } cases[] = {
      {"profiles/one", "/home/u/.local/share/com.quorvane.macos/profiles/one"},
      {"./a/../b/", "/home/u/.local/share/com.quorvane.macos/b"},
      {"/home/u/.local/share/com.quorvane.macos/x", "/home/u/.local/share/com.quorvane.macos/x"},
      {"../other-app", nullptr},
      {"a/../../other-app", nullptr},
      {"/home/u/.ssh", nullptr},
      {"/home/u/.local/share/com.quorvane.macos-evil/x", nullptr},
      {"/home/u/.local/share/com.quorvane.macos", nullptr},
      {".", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto got = bounds::data_directory(base, c.asked);
    if (c.folder) {
      ASSERT_TRUE(got) << c.asked;
      EXPECT_EQ(*got, c.folder) << c.asked;
    } else {
      // `*got` is evaluated only when the assertion fails, which is when it holds a value.
      ASSERT_FALSE(got) << c.asked << " -> " << *got;
      EXPECT_EQ(got.error(), bounds::kDataDirectoryOutside);
    }
  }
  // The length 3 keeps the embedded NUL, which would otherwise end the string at `a`.
  EXPECT_FALSE(bounds::data_directory(base, std::string("a\0b", 3)));
}
