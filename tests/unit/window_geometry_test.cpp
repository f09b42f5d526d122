// Where a new window goes and how large it is, from its record and the work area.
#include <gtest/gtest.h>

#include "halyx/config/window_geometry.hpp"

#include <limits>

using namespace halyx::config;

namespace {

WindowConfig record(double width, double height) {
  WindowConfig c;
  c.width = width;
  c.height = height;
  return c;
}

}  // namespace

TEST(WindowGeometry, SizeLimitsCentringAndOverflow) {
  const Rect screen{0, 0, 1920, 1080};
  const Rect offset{100, 50, 800, 600};  // a second monitor's work area

  WindowConfig quorvane = record(1400, 900);
  quorvane.min_width = 1100;
  quorvane.min_height = 700;
  quorvane.center = true;

  WindowConfig limited = record(300, 3000);
  limited.max_height = 800;
  limited.min_width = 400;

  WindowConfig min_over_max = record(500, 500);
  min_over_max.min_width = 600;
  min_over_max.max_width = 550;

  WindowConfig placed = record(800, 600);
  placed.x = 10.6;
  placed.y = -20;

  WindowConfig only_x = record(800, 600);
  only_x.x = 10;

  WindowConfig overflow = record(1000, 700);
  overflow.x = 500;
  overflow.y = 400;
  overflow.prevent_overflow = true;

  WindowConfig margin = record(1000, 700);
  margin.prevent_overflow = PreventOverflowMargin{100, 40};

  WindowConfig overflow_off = record(5000, 5000);
  overflow_off.prevent_overflow = false;

  WindowConfig negative = record(-5, 1e300);

  struct Case {
    const char* name;
    const WindowConfig& config;
    Rect area;
    int width, height, x, y;
    bool move;
  } cases[] = {
      {"centred within its limits", quorvane, screen, 1400, 900, 260, 90, true},
      {"centred on an offset work area", quorvane, offset, 1400, 900, 100 + (800 - 1400) / 2, 50 + (600 - 900) / 2, true},
      {"limits clamp the size", limited, screen, 400, 800, 0, 0, false},
      {"the minimum wins over the maximum", min_over_max, screen, 600, 500, 0, 0, false},
      {"a position is rounded and kept", placed, screen, 800, 600, 11, -20, true},
      {"one coordinate alone does not place", only_x, screen, 800, 600, 10, 0, false},
      {"overflow moves the window back inside", overflow, screen, 1000, 700, 500, 380, true},
      {"overflow with a margin shrinks it too", margin, offset, 700, 560, 100, 50, true},
      {"overflow prevention switched off", overflow_off, screen, 5000, 5000, 0, 0, true},
      {"negative and huge sizes are bounded", negative, screen, 0, 1000000000, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement p = place_window(c.config, c.area);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.move, c.move);
    if (c.move) {
      EXPECT_EQ(p.x, c.x);
      EXPECT_EQ(p.y, c.y);
    }
  }
  const WindowPlacement q = place_window(quorvane, screen);
  EXPECT_EQ(q.min_width, 1100);
  EXPECT_EQ(q.min_height, 700);
  EXPECT_FALSE(q.max_width);
}

TEST(WindowGeometry, PhysicalAndLogicalPixelsAtScaleOneAndTwo) {
  struct Case {
    double value;
    bool physical;
    int scale;
    int logical;
  } cases[] = {
      {800, true, 1, 800},   {800, true, 2, 400},   {801, true, 2, 401},  // 400.5 rounds away from zero
      {800, false, 2, 800},  {10.4, false, 1, 10},  {-7, true, 2, -4},
      {1e300, true, 1, 1000000000}, {-1e300, false, 2, -1000000000}, {5, true, 0, 5},  // bounded; no scale is 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logical_pixels(c.value, c.physical, c.scale), c.logical) << c.value << " " << c.physical << " " << c.scale;
  }
  EXPECT_EQ(logical_pixels(std::numeric_limits<double>::quiet_NaN(), true, 1), 0);
  EXPECT_EQ(physical_pixels(1400, 2), 2800);
  EXPECT_EQ(physical_pixels(1400, 1), 1400);
}

TEST(WindowGeometry, WebViewPlaceInItsWindow) {
  WebviewLayout filling;
  WebviewLayout fixed{false, Rect{20, 30, 400, 300}, std::nullopt};
  WebviewLayout following{false, Rect{20, 30, 400, 300}, area_fractions(Rect{20, 30, 400, 300}, 1400, 900)};
  WebviewLayout tiny{false, Rect{5, 5, 10, 10}, area_fractions(Rect{5, 5, 10, 10}, 1, 1)};
  struct Case {
    const char* what;
    WebviewLayout layout;
    int width, height;
    Rect expected;
  } cases[] = {
      {"filling a window", filling, 1400, 900, {0, 0, 1400, 900}},
      {"filling a window not yet sized", filling, -1, -1, {0, 0, 0, 0}},
      {"fixed in a smaller window", fixed, 700, 450, {20, 30, 400, 300}},
      {"fractions at the size they were taken", following, 1400, 900, {20, 30, 400, 300}},
      {"fractions of four fifths", following, 1120, 720, {16, 24, 320, 240}},
      {"fractions of an empty window", following, 0, 0, {0, 0, 0, 0}},
      {"fractions beyond what the display takes", tiny, 10000, 10000, {32767, 32767, 32767, 32767}},
  };
  for (const auto& c : cases) EXPECT_EQ(webview_rect(c.layout, c.width, c.height), c.expected) << c.what;
  // A rectangle in an empty area has no fractions to keep (nothing divides by zero).
  const auto none = area_fractions(Rect{5, 5, 10, 10}, 0, 0);
  EXPECT_EQ(none, (std::array<double, 4>{0, 0, 0, 0}));
}

// Displays of mixed scales in physical pixels: each keeps its device size, no two overlap, every point
// of a display lands on it, and with one scale everywhere it is that scale times every logical value.
TEST(WindowGeometry, DisplaysOfMixedScalesLieSideBySideInPhysicalPixels) {
  const auto display = [](Rect bounds, int scale, Rect work = {}) {
    return LogicalDisplay{bounds, work.width ? work : bounds, scale};
  };
  struct Case {
    const char* what;
    std::vector<LogicalDisplay> displays;
    std::vector<Rect> expected;
  } cases[] = {
      {"one display at 2", {display({0, 0, 960, 600}, 2)}, {{0, 0, 1920, 1200}}},
      {"two at 2, the second right of the first", {display({0, 0, 960, 600}, 2), display({960, 0, 800, 600}, 2)},
       {{0, 0, 1920, 1200}, {1920, 0, 1600, 1200}}},
      {"one at 2 not at the origin", {display({100, 50, 960, 600}, 2)}, {{200, 100, 1920, 1200}}},
      // Scaled by its own factor, the second would start at 3840 and leave a gap.
      {"1 then 2, side by side", {display({0, 0, 1920, 1080}, 1), display({1920, 0, 1280, 720}, 2)},
       {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}}},
      // Scaled by its own factor, the first would end at 2560 and overlap the second from 1280.
      {"2 then 1, side by side", {display({0, 0, 1280, 720}, 2), display({1280, 0, 1920, 1080}, 1)},
       {{0, 0, 2560, 1440}, {2560, 0, 1920, 1080}}},
      {"2 left of the origin, 1 at it", {display({-1280, 0, 1280, 720}, 2), display({0, 0, 1920, 1080}, 1)},
       {{-2560, 0, 2560, 1440}, {0, 0, 1920, 1080}}},
      {"1 above 2", {display({0, 0, 1920, 1080}, 1), display({0, 1080, 1280, 720}, 2)},
       {{0, 0, 1920, 1080}, {0, 1080, 2560, 1440}}},
      // The display at 2 shares the first one's stretch of y: a gap opens above the third, no overlap.
      {"1 and 2 side by side, 1 below the first",
       {display({0, 0, 1920, 1080}, 1), display({1920, 0, 1280, 720}, 2), display({0, 1080, 1920, 1080}, 1)},
       {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {0, 1800, 1920, 1080}}},
  };
  for (const auto& c : cases) {
    const DesktopLayout layout(c.displays);
    std::vector<Rect> got;
    for (const auto& d : c.displays) got.push_back(layout.physical_bounds(d));
    EXPECT_EQ(got, c.expected) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Rect& l = c.displays[i].bounds;
      const Rect& p = got[i];
      for (const auto& [x, y] : {std::pair(l.x + 0.0, l.y + 0.0), std::pair(l.x + l.width / 2.0, l.y + l.height / 2.0),
                                 std::pair(l.x + l.width - 0.5, l.y + l.height - 0.5)}) {
        const auto [px, py] = layout.physical_point(x, y);
        EXPECT_TRUE(px >= p.x && py >= p.y && px < p.x + p.width && py < p.y + p.height)
            << c.what << ": (" << x << ", " << y << ") of display " << i << " lands at (" << px << ", " << py << ")";
      }
      for (std::size_t j = i + 1; j < got.size(); ++j) {
        const Rect& b = got[j];
        const bool apart = p.x + p.width <= b.x || b.x + b.width <= p.x || p.y + p.height <= b.y || b.y + b.height <= p.y;
        EXPECT_TRUE(apart) << c.what << ": displays " << i << " and " << j << " overlap";
      }
    }
  }
  // A work area keeps its place in its display, in that display's pixels; a point maps with its
  // display, and one on no display by the axes' map.
  const std::vector<LogicalDisplay> two{display({0, 0, 1920, 1080}, 1), display({1920, 0, 1280, 720}, 2, {1920, 32, 1280, 688})};
  const DesktopLayout layout(two);
  EXPECT_EQ(layout.physical_work(two[1]), (Rect{1920, 64, 2560, 1376}));
  EXPECT_EQ(layout.physical_point(1920 + 100.5, 10.25), std::pair(2121.0, 20.5));
  EXPECT_EQ(layout.physical_point(100.5, -3), std::pair(100.5, -3.0));
}

// A record's lengths in the toolkit's pixels: points times the text scaling; the overflow margin,
// physical pixels, over the toolkit's scale.
TEST(WindowGeometry, ARecordInTheToolkitsPixels) {
  WindowConfig c;
  c.width = 1400;
  c.height = 900;
  c.x = 10;
  c.min_width = 1100;
  c.prevent_overflow = PreventOverflowMargin{101, 40};
  const WindowConfig t = in_toolkit_pixels(c, 1.5, 2);
  EXPECT_EQ((std::array<double, 4>{t.width, t.height, *t.x, *t.min_width}), (std::array<double, 4>{2100, 1350, 15, 1650}));
  EXPECT_FALSE(t.y.has_value());
  EXPECT_EQ(std::get<PreventOverflowMargin>(*t.prevent_overflow), (PreventOverflowMargin{51, 20}));
  EXPECT_EQ(in_toolkit_pixels(c, 1, 1).width, 1400);
}
