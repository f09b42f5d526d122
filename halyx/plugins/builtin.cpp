#include "halyx/plugins/builtin.hpp"

#include "halyx/bridge/channel_queue.hpp"
#include "halyx/bridge/scripts.hpp"
#include "halyx/core/text.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {
namespace {

// A built-in plugin whose page script is one of the bridge's script files.
class ScriptedPlugin final : public Plugin {
 public:
  using Render = std::function<std::string(const PlatformProfile&)>;
  ScriptedPlugin(std::string name, Render render) : Plugin(std::move(name)), render_(std::move(render)) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile& profile) const override {
    return platform::UserScript{render_(profile), true};
  }

 private:
  Render render_;
};


}  // namespace

std::vector<std::unique_ptr<Plugin>> builtin_plugins() {
  using bridge::render;
  using bridge::script_source;
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(make_path_plugin());
  out.push_back(make_event_plugin());
  out.push_back(std::make_unique<ScriptedPlugin>("window", [](const PlatformProfile& p) {
    return render(script_source("drag_region"), {{"__TEMPLATE_os_name__", bridge::js_string(p.os_name)}});
  }));
  out.push_back(std::make_unique<ScriptedPlugin>(
      "webview", [](const PlatformProfile&) { return std::string(script_source("webview_print")); }));
  out.push_back(make_app_plugin());
  out.push_back(make_resources_plugin());
  out.push_back(make_image_plugin());
  out.push_back(std::make_unique<Plugin>("menu"));
  return out;
}

std::unique_ptr<Plugin> channel_plugin() {
  CommandTable commands({CommandSpec{"fetch", [](Call& call) {
    // The data id comes in a header; each queued message is handed out once.
    const std::string* header = call.headers.find("Halyx-Channel-Id");
    std::optional<std::uint32_t> id;
    if (header && text::is_visible(*header)) id = text::parse_u32(*header);
    if (!id) {
      call.reply->resolve(bridge::Reply::err_text("missing channel id header"));
      return;
    }
    auto queue = call.app.state().get<bridge::ChannelDataQueue>();
    auto body = queue ? queue->take(*id) : std::nullopt;
    if (!body) {
      call.reply->resolve(bridge::Reply::err_text("data not found"));
    } else if (auto* json = std::get_if<std::string>(&*body)) {
      call.reply->resolve(bridge::Reply::ok_json_text(std::move(*json)));
    } else {
      call.reply->resolve(bridge::Reply::ok_bytes(std::get<std::vector<std::uint8_t>>(std::move(*body))));
    }
  }}});
  return std::make_unique<Plugin>(kChannelPluginName, std::move(commands));
}

}  // namespace halyx
