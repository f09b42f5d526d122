#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "halyx/plugins/plugin.hpp"

namespace halyx {

// The built-in plugins in registration order: path, event, window, webview, app, resources, image, menu.
std::vector<std::unique_ptr<Plugin>> builtin_plugins();

// The channel plugin, registered after the built-in ones; it serves queued channel data.
std::unique_ptr<Plugin> channel_plugin();

// The built-in plugins, each in its own folder.
std::unique_ptr<Plugin> make_app_plugin();
std::unique_ptr<Plugin> make_event_plugin();
std::unique_ptr<Plugin> make_image_plugin();
std::unique_ptr<Plugin> make_menu_plugin();
std::unique_ptr<Plugin> make_path_plugin();
std::unique_ptr<Plugin> make_resources_plugin();
std::unique_ptr<Plugin> make_webview_plugin();
std::unique_ptr<Plugin> make_window_plugin();

// The package kind named by the executable's bundle type marker ("app" unless a packaging step
// rewrote it).
std::string bundle_type_from_marker(std::string_view marker);

}  // namespace halyx
