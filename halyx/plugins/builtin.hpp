#pragma once
#include <memory>
#include <vector>

#include "halyx/plugins/plugin.hpp"

namespace halyx {

// The built-in plugins in registration order: path, event, window, webview, app, resources, image, menu.
std::vector<std::unique_ptr<Plugin>> builtin_plugins();

// The channel plugin, registered after the built-in ones; it serves queued channel data.
std::unique_ptr<Plugin> channel_plugin();

inline constexpr const char* kChannelPluginName = "__HALYX_CHANNEL__";

}  // namespace halyx
