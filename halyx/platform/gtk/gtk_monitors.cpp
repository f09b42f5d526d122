// Displays and the pointer on GTK, in physical pixels of the desktop.
#include <cassert>
#include <cmath>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

MonitorInfo info_of(GdkMonitor* monitor) {
  MonitorInfo m;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  m.scale_factor = scale;
  const char* model = gdk_monitor_get_model(monitor);
  if (model && *model) m.name = model;
  GdkRectangle g{}, work{};
  gdk_monitor_get_geometry(monitor, &g);
  gdk_monitor_get_workarea(monitor, &work);
  const auto extent = [scale](int v) { return static_cast<std::uint32_t>(std::max(0, v) * scale); };
  m.position = {g.x * scale, g.y * scale};
  m.size = {extent(g.width), extent(g.height)};
  m.work_position = {work.x * scale, work.y * scale};
  m.work_size = {extent(work.width), extent(work.height)};
  return m;
}

}  // namespace

std::vector<MonitorInfo> GtkRuntime::monitors() {
  assert(is_main_thread());
  std::vector<MonitorInfo> out;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
    out.push_back(info_of(gdk_display_get_monitor(display, i)));
  }
  return out;
}

std::optional<MonitorInfo> GtkRuntime::primary_monitor() {
  assert(is_main_thread());
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Wayland has no primary display: the compositor's first one stands for it, as it does for placing.
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return info_of(monitor);
}

std::optional<MonitorInfo> GtkRuntime::window_monitor(const std::string& label) {
  assert(is_main_thread());
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  GdkWindow* gdk = gtk_widget_get_window(it->second->window.get());
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk && display ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  if (!monitor) return std::nullopt;
  return info_of(monitor);
}

std::optional<MonitorInfo> GtkRuntime::monitor_at(double x, double y) {
  assert(is_main_thread());
  // The first display whose bounds contain the point; none: nothing (not the nearest one).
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
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return {static_cast<double>(x) * scale, static_cast<double>(y) * scale};
}

}  // namespace halyx::platform::gtk
