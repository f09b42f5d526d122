// Displays and the pointer on GTK, in physical pixels of the desktop.
#include <cassert>
#include <cmath>
#include <vector>

#include "halyx/config/window_geometry.hpp"

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

// The desktop's displays as GDK describes them (logical pixels and each one's scale), in its order.
struct Displays {
  std::vector<GdkMonitor*> monitors;
  std::vector<config::LogicalDisplay> logical;
  config::DesktopLayout layout;
};

Displays displays() {
  std::vector<GdkMonitor*> monitors;
  std::vector<config::LogicalDisplay> logical;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle g{}, work{};
    gdk_monitor_get_geometry(monitor, &g);
    gdk_monitor_get_workarea(monitor, &work);
    monitors.push_back(monitor);
    logical.push_back({{g.x, g.y, g.width, g.height}, {work.x, work.y, work.width, work.height},
                       gdk_monitor_get_scale_factor(monitor)});
  }
  config::DesktopLayout layout(logical);
  return {std::move(monitors), std::move(logical), std::move(layout)};
}

MonitorInfo info_of(const Displays& d, std::size_t i) {
  MonitorInfo m;
  m.scale_factor = Scale{d.logical[i].scale, text_scale()}.factor();
  const char* model = gdk_monitor_get_model(d.monitors[i]);
  if (model && *model) m.name = model;
  const config::Rect bounds = d.layout.physical_bounds(d.logical[i]);
  const config::Rect work = d.layout.physical_work(d.logical[i]);
  const auto extent = [](int v) { return static_cast<std::uint32_t>(std::max(0, v)); };
  m.position = {bounds.x, bounds.y};
  m.size = {extent(bounds.width), extent(bounds.height)};
  m.work_position = {work.x, work.y};
  m.work_size = {extent(work.width), extent(work.height)};
  return m;
}

std::optional<MonitorInfo> info_of(const Displays& d, GdkMonitor* monitor) {
  for (std::size_t i = 0; i < d.monitors.size(); ++i) {
    if (d.monitors[i] == monitor) return info_of(d, i);
  }
  return std::nullopt;
}

}  // namespace

std::vector<MonitorInfo> GtkRuntime::monitors() {
  assert(is_main_thread());
  const Displays d = displays();
  std::vector<MonitorInfo> out;
  for (std::size_t i = 0; i < d.monitors.size(); ++i) out.push_back(info_of(d, i));
  return out;
}

std::optional<MonitorInfo> GtkRuntime::primary_monitor() {
  assert(is_main_thread());
  const Displays d = displays();
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Wayland has no primary display: the compositor's first one stands for it, as it does for placing.
  if (!monitor && !d.monitors.empty()) monitor = d.monitors.front();
  return monitor ? info_of(d, monitor) : std::nullopt;
}

std::optional<MonitorInfo> GtkRuntime::window_monitor(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  GdkWindow* gdk = gtk_widget_get_window(it->second->window.get());
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk && display ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  return monitor ? info_of(displays(), monitor) : std::nullopt;
}

std::optional<MonitorInfo> GtkRuntime::monitor_at(double x, double y) {
  assert(is_main_thread());
  // The display whose bounds contain the point (displays never overlap in physical pixels); none:
  // nothing (not the nearest one).
  for (const MonitorInfo& m : monitors()) {
    if (x >= m.position.x && y >= m.position.y && x < m.position.x + static_cast<double>(m.size.width) &&
        y < m.position.y + static_cast<double>(m.size.height)) {
      return m;
    }
  }
  return std::nullopt;
}

std::pair<double, double> GtkRuntime::cursor_position() {
  assert(is_main_thread());
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {0, 0};
  // Where GDK has it to a fraction of a logical pixel (at a scale of 2, an odd device pixel).
  double x = 0, y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  const Displays d = displays();
  return d.layout.physical_point(x, y);
}

}  // namespace halyx::platform::gtk
