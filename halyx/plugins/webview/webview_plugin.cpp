// The webview plugin: its page script (window.print through the native print command).
#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"

namespace halyx {
namespace {

class WebviewPlugin final : public Plugin {
 public:
  WebviewPlugin() : Plugin("webview") {}

  std::optional<platform::UserScript> page_script(const PlatformProfile&) const override {
    return platform::UserScript{std::string(scripts::source("webview_print")), true};
  }
};

}  // namespace

std::unique_ptr<Plugin> make_webview_plugin() { return std::make_unique<WebviewPlugin>(); }

}  // namespace halyx
