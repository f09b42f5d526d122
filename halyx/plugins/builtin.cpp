#include "halyx/plugins/builtin.hpp"

namespace halyx {

std::vector<std::unique_ptr<Plugin>> builtin_plugins() {
  std::vector<std::unique_ptr<Plugin>> out;
  for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
    out.push_back(std::make_unique<Plugin>(name));
  }
  return out;
}

std::unique_ptr<Plugin> channel_plugin() { return std::make_unique<Plugin>(kChannelPluginName); }

}  // namespace halyx
