// Where X has a window, in device pixels. GDK reports X's positions divided by its scale, which at a
// scale of 2 loses an odd pixel; X itself has them exactly. Apart from the rest of the backend
// because X's headers define names (None, Status, Bool) that clash with ordinary code.
#include "halyx/platform/gtk/gtk_runtime.hpp"
// Last: X's macros would rename what the headers above declare.
#include <gdk/gdkx.h>

namespace halyx::platform::gtk {

std::optional<DeviceGeometry> x11_device_geometry(GdkWindow* window) {
  if (!window || !GDK_IS_X11_WINDOW(window)) return std::nullopt;
  GdkDisplay* display = gdk_window_get_display(window);
  ::Display* xdisplay = GDK_WINDOW_XDISPLAY(window);
  const ::Window xid = GDK_WINDOW_XID(window);
  const ::Window root = gdk_x11_window_get_xid(gdk_screen_get_root_window(gdk_window_get_screen(window)));
  DeviceGeometry g;
  gdk_x11_display_error_trap_push(display);
  ::Window child = 0;
  XTranslateCoordinates(xdisplay, xid, root, 0, 0, &g.x, &g.y, &child);
  // The frame: the window's ancestor that is a child of the root (the window manager's frame, or the
  // window itself when it has none). X trees are shallow; the walk is bounded all the same.
  ::Window frame = xid;
  bool found = false;
  for (int depth = 0; depth < 16 && !found; ++depth) {
    ::Window found_root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(xdisplay, frame, &found_root, &parent, &children, &count)) break;
    if (children) XFree(children);
    found = !parent || parent == found_root;
    if (!found) frame = parent;
  }
  ::Window found_root = 0;
  int fx = 0, fy = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(xdisplay, frame, &found_root, &fx, &fy, &width, &height, &border, &depth);
  g.frame = {fx, fy, static_cast<int>(width), static_cast<int>(height)};
  if (gdk_x11_display_error_trap_pop(display) || !found) return std::nullopt;
  return g;
}

}  // namespace halyx::platform::gtk
