#pragma once
// Where a new window goes and how large it is: a pure function of its record and the work area of
// the monitor it opens on, so every rule (limits, centring, overflow) is testable without a display.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "halyx/config/window_config.hpp"

namespace halyx::config {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct WindowPlacement {
  int width = 0, height = 0;  // the inner size, in logical pixels
  int x = 0, y = 0;           // where to move the window, when `move` is set
  bool move = false;          // false: the window manager places it
  // Size limits for the window manager (absent: none on that side).
  std::optional<int> min_width, min_height, max_width, max_height;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A length a page gives for a window, in the toolkit's logical pixels: physical pixels are divided by
// the toolkit's scale, logical points are multiplied by the desktop's text scaling (the toolkit's
// pixels in one of the page's points); rounded once, to the nearest pixel, and bounded, so that no
// value can overflow what the toolkit takes.
int logical_pixels(double value, bool physical, int scale_factor, double text_scale = 1);
// A length the toolkit reports (logical pixels), in physical pixels.
std::int64_t physical_pixels(int logical, int scale_factor);

// The desktop's displays in physical pixels. The toolkit describes each display by its rectangle
// in logical pixels of the desktop (and its work area) and its own scale; a desktop whose displays
// have different scales has no one factor between the two. Each display keeps its own size in device
// pixels (its logical size times its scale); positions follow a map along each axis that grows, over
// every stretch of the logical desktop, by the largest scale of the displays across that stretch (the
// smallest scale of all where none is), counted from the origin. So no two displays overlap, displays
// in a row of one scale stay side by side (where a display of another scale shares their stretch of an
// axis, a gap can open between them), and with one scale everywhere every value is that scale times the
// logical one.
struct LogicalDisplay {
  Rect bounds, work;
  int scale = 1;
};
class DesktopLayout {
 public:
  explicit DesktopLayout(const std::vector<LogicalDisplay>& displays);
  // A display's bounds and work area in physical pixels.
  Rect physical_bounds(const LogicalDisplay& display) const;
  Rect physical_work(const LogicalDisplay& display) const;
  // A logical point of the desktop in physical pixels: on a display, from that display's corner at
  // its own scale (so it lies on the display there too); elsewhere by the axes' map.
  std::pair<double, double> physical_point(double x, double y) const;

 private:
  // A map along one axis: the logical breakpoints, the physical value at each, and the growth of
  // the stretch that starts there (the stretches before the first and after the last grow by `rest`).
  struct Axis {
    std::vector<double> points, values;
    std::vector<int> growth;
    int rest = 1;
    double at(double v) const;
  };
  static Axis axis(const std::vector<std::array<double, 3>>& spans, int rest);  // begin, end, scale
  std::vector<LogicalDisplay> displays_;
  Axis x_, y_;
};

// The record with its lengths and position (the page's points) in the toolkit's logical pixels: each
// times the desktop's text scaling; and its overflow margin (physical pixels) over the toolkit's scale.
WindowConfig in_toolkit_pixels(const WindowConfig& record, double text_scale, int device_scale = 1);

// The point whose monitor the window opens on: the record's position, or the origin.
struct Point {
  int x = 0, y = 0;
};
Point requested_position(const WindowConfig& record);

// The top-left corner that centres a box of this size in the area.
Point centred(const Rect& area, int width, int height);

// The size is the record's, within its limits (the minimum wins over the maximum); a centred window
// is centred in the work area; with overflow prevention the window is shrunk and moved to stay
// inside the work area less the margin. Negative numbers count as 0.
WindowPlacement place_window(const WindowConfig& record, const Rect& work_area);

// Where a web view sits in its window's content area: filling it, at a fixed rectangle, or (with
// auto-resize) at the same fractions of the area whatever its size.
struct WebviewLayout {
  bool fills = true;
  Rect rect;
  std::optional<std::array<double, 4>> fractions;  // x, y, width, height
};
// The web view's rectangle in a content area of this size.
Rect webview_rect(const WebviewLayout& layout, int width, int height);
// A rectangle as fractions of a content area of this size (an empty side gives 0).
std::array<double, 4> area_fractions(const Rect& rect, int width, int height);

}  // namespace halyx::config
