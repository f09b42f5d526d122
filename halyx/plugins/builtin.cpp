/*
 * Calls one factory per plugin and hands the caller sole ownership of the results; the order of
 * the pushes is the order of the returned vector.
 */
#include "halyx/plugins/builtin.hpp"

namespace halyx {

std::vector<std::unique_ptr<Plugin>> builtin_plugins() {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(make_path_plugin());
  out.push_back(make_event_plugin());
  out.push_back(make_window_plugin());
  out.push_back(make_webview_plugin());
  out.push_back(make_app_plugin());
  out.push_back(make_resources_plugin());
  out.push_back(make_image_plugin());
  out.push_back(make_menu_plugin());
  return out;
}

}  // namespace halyx
