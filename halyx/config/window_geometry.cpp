#include "halyx/config/window_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halyx::config {
namespace {

int px(double logical) { return static_cast<int>(std::lround(std::clamp(logical, 0.0, 1e9))); }
int coordinate(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); }
std::optional<int> limit(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return px(*v);
}

}  // namespace

int logical_pixels(double value, bool physical, int scale_factor) {
  const double v = physical ? value / std::max(scale_factor, 1) : value;
  if (!(v == v)) return 0;  // not a number
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

std::int64_t physical_pixels(int logical, int scale_factor) {
  return static_cast<std::int64_t>(logical) * std::max(scale_factor, 1);
}

Point requested_position(const WindowConfig& c) { return Point{c.x ? coordinate(*c.x) : 0, c.y ? coordinate(*c.y) : 0}; }

Point centred(const Rect& area, int width, int height) {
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
      mw = static_cast<int>(std::min<std::uint32_t>(margin->width, 1u << 20));
      mh = static_cast<int>(std::min<std::uint32_t>(margin->height, 1u << 20));
    } else {
      on = std::get<bool>(*c.prevent_overflow);
    }
    if (on && area.width > 0) {
      p.width = std::max(1, std::min(p.width, area.width - mw));
      p.height = std::max(1, std::min(p.height, area.height - mh));
      p.x = std::clamp(p.x, area.x, std::max(area.x, area.x + area.width - mw - p.width));
      p.y = std::clamp(p.y, area.y, std::max(area.y, area.y + area.height - mh - p.height));
    }
  }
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
  return Rect{scaled(f[0], width), scaled(f[1], height), std::max(0, scaled(f[2], width)), std::max(0, scaled(f[3], height))};
}

std::array<double, 4> area_fractions(const Rect& rect, int width, int height) {
  const auto part = [](int v, int length) { return length > 0 ? static_cast<double>(v) / length : 0.0; };
  return {part(rect.x, width), part(rect.y, height), part(rect.width, width), part(rect.height, height)};
}

}  // namespace halyx::config
