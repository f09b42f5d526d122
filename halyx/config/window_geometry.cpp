/*
 * Works out rectangles for windows, displays and web views by arithmetic alone. DesktopLayout
 * builds a piecewise linear map for each axis once, in its constructor, and answers later queries
 * from those maps. place_window applies no scale itself, so a record that needs scaling goes
 * through in_toolkit_pixels first.
 */
#include "halyx/config/window_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halyx::config {
namespace {

// Clamping comes before rounding so that the result fits an int; a length of -5 becomes 0.
int px(double logical) { return static_cast<int>(std::lround(std::clamp(logical, 0.0, 1e9))); }
int coordinate(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); }
std::optional<int> limit(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return px(*v);
}

}  // namespace

int logical_pixels(double value, bool physical, int scale_factor, double text_scale) {
  // 300 physical pixels at scale 2 give 150, and 100 points at text scale 1.25 give 125. A scale
  // below 1, or a text scale not above 0, counts as 1.
  const double v = physical ? value / std::max(scale_factor, 1) : value * (text_scale > 0 ? text_scale : 1);
  // This has to come before the clamp, which would let such a value through to lround.
  if (!(v == v)) return 0;  // not a number
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

std::int64_t physical_pixels(int logical, int scale_factor) {
  // Widening before the multiplication keeps the product from overflowing an int.
  return static_cast<std::int64_t>(logical) * std::max(scale_factor, 1);
}

// Spans 0 to 100 at scale 1 and 100 to 200 at scale 2, with rest 1, give points 0, 100, 200,
// growth 1, 2, 1 and values 0, 100, 300.
DesktopLayout::Axis DesktopLayout::axis(const std::vector<std::array<double, 3>>& spans, int rest) {
  Axis a;
  a.rest = rest;
  // Zero is a breakpoint even when no display touches it: the search for the origin below must
  // find it, and at() needs at least one point.
  std::vector<double> points{0};
  for (const auto& [begin, end, scale] : spans) {
    points.push_back(begin);
    points.push_back(end);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // The growth of each stretch: the largest scale of the displays across it, else the rest.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    int growth = 0;
    for (const auto& [begin, end, scale] : spans) {
      // Both ends of each span are breakpoints, so a span covers a stretch wholly or not at all.
      // Scales arrive here as at least 1, which leaves 0 to mean that no display covers it.
      if (begin <= points[i] && points[i + 1] <= end) growth = std::max(growth, static_cast<int>(scale));
    }
    a.growth.push_back(growth ? growth : rest);
  }
  // One more entry for the stretch after the last point, so that at() can index growth with any
  // point's index.
  a.growth.push_back(rest);
  // Values counted from the origin, which maps to itself.
  const auto origin = static_cast<std::size_t>(std::find(points.begin(), points.end(), 0.0) - points.begin());
  a.values.assign(points.size(), 0);
  for (std::size_t i = origin + 1; i < points.size(); ++i) {
    a.values[i] = a.values[i - 1] + (points[i] - points[i - 1]) * a.growth[i - 1];
  }
  // Left of the origin the values are built backwards from it: a display starting at -100 with
  // scale 2 starts at -200.
  for (std::size_t i = origin; i-- > 0;) a.values[i] = a.values[i + 1] - (points[i + 1] - points[i]) * a.growth[i];
  a.points = std::move(points);
  return a;
}

double DesktopLayout::Axis::at(double v) const {
  // Handling this case first guarantees a breakpoint at or before v, so the subtraction of 1 below
  // cannot wrap.
  if (v < points.front()) return values.front() - (points.front() - v) * rest;
  // The last breakpoint at or before v.
  const auto i = static_cast<std::size_t>(std::upper_bound(points.begin(), points.end(), v) - points.begin()) - 1;
  return values[i] + (v - points[i]) * growth[i];
}

DesktopLayout::DesktopLayout(const std::vector<LogicalDisplay>& displays) : displays_(displays) {
  std::vector<std::array<double, 3>> xs, ys;
  int rest = 0;
  for (const LogicalDisplay& d : displays) {
    const int scale = std::max(d.scale, 1);
    const auto span = [scale](int begin, int length) {
      // The sum is made in doubles, so a display near the int limit does not overflow.
      return std::array<double, 3>{double(begin), double(begin) + std::max(length, 0), double(scale)};
    };
    xs.push_back(span(d.bounds.x, d.bounds.width));
    ys.push_back(span(d.bounds.y, d.bounds.height));
    // Zero means no display seen yet. With no displays at all, rest becomes 1 and both maps leave
    // values unchanged.
    rest = rest ? std::min(rest, scale) : scale;
  }
  x_ = axis(xs, rest ? rest : 1);
  y_ = axis(ys, rest ? rest : 1);
}

namespace {
int clamped(double v) { return static_cast<int>(std::clamp(std::round(v), -2147483648.0, 2147483647.0)); }
Rect physical_rect(const Rect& r, int scale, double x, double y) {
  const auto side = [scale](int v) { return clamped(static_cast<double>(std::max(v, 0)) * std::max(scale, 1)); };
  return Rect{clamped(x), clamped(y), side(r.width), side(r.height)};
}
}  // namespace

Rect DesktopLayout::physical_bounds(const LogicalDisplay& d) const {
  return physical_rect(d.bounds, d.scale, x_.at(d.bounds.x), y_.at(d.bounds.y));
}

std::pair<double, double> DesktopLayout::physical_point(double x, double y) const {
  for (const LogicalDisplay& d : displays_) {
    const Rect& b = d.bounds;
    // The right and bottom edges are excluded, so a point on the edge shared by two neighbours
    // belongs to the one that starts there.
    if (x >= b.x && y >= b.y && x < double(b.x) + b.width && y < double(b.y) + b.height) {
      const int scale = std::max(d.scale, 1);
      return {x_.at(b.x) + (x - b.x) * scale, y_.at(b.y) + (y - b.y) * scale};
    }
  }
  return {x_.at(x), y_.at(y)};
}

Rect DesktopLayout::physical_work(const LogicalDisplay& d) const {
  // The work area keeps its offsets within its display, in the display's own pixels.
  const Rect b = physical_bounds(d);
  const int scale = std::max(d.scale, 1);
  // With a display at logical 100 and physical 100, a work area at 110 and scale 2 starts at 100 +
  // 10 * 2 = 120.
  return physical_rect(d.work, d.scale, b.x + static_cast<double>(d.work.x - d.bounds.x) * scale,
                       b.y + static_cast<double>(d.work.y - d.bounds.y) * scale);
}

WindowConfig in_toolkit_pixels(const WindowConfig& record, double text_scale, int device_scale) {
  WindowConfig c = record;
  if (device_scale > 1 && c.prevent_overflow) {
    if (auto* margin = std::get_if<PreventOverflowMargin>(&*c.prevent_overflow)) {
      const auto over = [device_scale](std::uint32_t v) {
        // Rounds to the nearest pixel: a margin of 5 at scale 2 gives (5 + 1) / 2 = 3. The 64-bit
        // sum cannot overflow.
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) + device_scale / 2) / device_scale);
      };
      margin->width = over(margin->width);
      margin->height = over(margin->height);
    }
  }
  // The margin is already converted by now, since it depends on the device scale alone. The
  // negated test also catches a text scale that is not a number.
  if (!(text_scale > 0) || text_scale == 1) return c;
  const auto scale = [text_scale](std::optional<double>& v) {
    if (v) *v *= text_scale;
  };
  c.width *= text_scale;
  c.height *= text_scale;
  scale(c.x);
  scale(c.y);
  scale(c.min_width);
  scale(c.min_height);
  scale(c.max_width);
  scale(c.max_height);
  return c;
}

Point requested_position(const WindowConfig& c) { return Point{c.x ? coordinate(*c.x) : 0, c.y ? coordinate(*c.y) : 0}; }

Point centred(const Rect& area, int width, int height) {
  // A box larger than the area gets a corner outside it: 1000 wide in an area of 800 at 0 gives
  // -100.
  return Point{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

WindowPlacement place_window(const WindowConfig& c, const Rect& area) {
  WindowPlacement p;
  p.min_width = limit(c.min_width);
  p.min_height = limit(c.min_height);
  p.max_width = limit(c.max_width);
  p.max_height = limit(c.max_height);

  p.width = px(c.width);
  p.height = px(c.height);
  // The maximum is applied first so that the minimum wins: a width of 800 with maximum 500 and
  // minimum 600 goes to 500, then 600.
  if (p.max_width) p.width = std::min(p.width, *p.max_width);
  if (p.max_height) p.height = std::min(p.height, *p.max_height);
  if (p.min_width) p.width = std::max(p.width, *p.min_width);
  if (p.min_height) p.height = std::max(p.height, *p.min_height);

  const Point at = requested_position(c);
  p.x = at.x;
  p.y = at.y;
  if (c.center) {
    // The content's size: the window's frame, unknown until it is framed, is centred once it is.
    const Point centre = centred(area, p.width, p.height);
    p.x = centre.x;
    p.y = centre.y;
  }
  if (c.prevent_overflow) {
    int mw = 0, mh = 0;
    bool on = true;
    if (const auto* margin = std::get_if<PreventOverflowMargin>(&*c.prevent_overflow)) {
      // The cap keeps the margin within int for the subtractions below.
      mw = static_cast<int>(std::min<std::uint32_t>(margin->width, 1u << 20));
      mh = static_cast<int>(std::min<std::uint32_t>(margin->height, 1u << 20));
    } else {
      on = std::get<bool>(*c.prevent_overflow);
    }
    if (on && area.width > 0) {
      // The size is shrunk before the position is clamped, because the furthest allowed corner
      // depends on it. In an area 1000 wide at 0 with margin 100, a window 1200 wide at 300
      // becomes 900 wide at 0.
      p.width = std::max(1, std::min(p.width, area.width - mw));
      p.height = std::max(1, std::min(p.height, area.height - mh));
      // The inner max keeps the upper bound from falling below the lower one when the margin
      // leaves no room, as std::clamp requires.
      p.x = std::clamp(p.x, area.x, std::max(area.x, area.x + area.width - mw - p.width));
      p.y = std::clamp(p.y, area.y, std::max(area.y, area.y + area.height - mh - p.height));
    }
  }
  // A lone x or y does not count as a position here; both are needed.
  p.move = c.center || (c.x && c.y) || c.prevent_overflow.has_value();
  return p;
}

Rect webview_rect(const WebviewLayout& layout, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (layout.fills) return Rect{0, 0, width, height};
  if (!layout.fractions) return layout.rect;
  const auto& f = *layout.fractions;
  const auto scaled = [](double fraction, int length) {
    return static_cast<int>(std::clamp(std::lround(fraction * length), -32767L, 32767L));
  };
  // Offsets may stay negative, but a negative side becomes 0.
  return Rect{scaled(f[0], width), scaled(f[1], height), std::max(0, scaled(f[2], width)), std::max(0, scaled(f[3], height))};
}

// The inverse of the fractions branch of webview_rect, up to rounding: a width of 200 in 800 gives
// 0.25, which becomes 250 in an area 1000 wide.
std::array<double, 4> area_fractions(const Rect& rect, int width, int height) {
  const auto part = [](int v, int length) { return length > 0 ? static_cast<double>(v) / length : 0.0; };
  return {part(rect.x, width), part(rect.y, height), part(rect.width, width), part(rect.height, height)};
}

}  // namespace halyx::config
