// The channel plugin: hands out channel messages too large for a script, each once, by data id.
#include "halyx/core/text.hpp"
#include "halyx/plugins/builtin.hpp"

namespace halyx {

std::unique_ptr<Plugin> channel_plugin() {
  CommandTable commands({raw_command("fetch", [](Call& call) {
    // The data id comes in a header.
    const std::string* header = call.headers.find("Halyx-Channel-Id");
    std::optional<std::uint32_t> id;
    if (header && text::is_visible(*header)) id = text::parse_u32(*header);
    if (!id) {
      call.reply->resolve(bridge::Reply::err_text("missing channel id header"));
      return;
    }
    // Only the web view a message was queued for can fetch it.
    auto body = call.app.channel_data().take(call.webview_label, *id);
    if (!body) {
      call.reply->resolve(bridge::Reply::err_text("data not found"));
    } else if (auto* json = std::get_if<std::string>(&*body)) {
      call.reply->resolve(bridge::Reply::ok_json_text(std::move(*json)));
    } else {
      call.reply->resolve(bridge::Reply::ok_bytes(std::get<std::vector<std::uint8_t>>(std::move(*body))));
    }
  })
                              .returns("unknown")
                              .fails_with({"missing channel id header", "data not found"})});
  return std::make_unique<Plugin>(std::string(bridge::kChannelPluginName), std::move(commands));
}

}  // namespace halyx
