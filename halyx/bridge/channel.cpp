#include "halyx/bridge/channel.hpp"

#include <array>

#include "halyx/core/js.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/core/text.hpp"

namespace halyx::bridge {

Result<std::uint32_t> parse_channel_reference(std::string_view text) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (text.substr(0, kPrefix.size()) == kPrefix) {
    if (auto id = text::parse_u32(text.substr(kPrefix.size()))) return *id;
  }
  return fail("invalid channel value `" + std::string(text) + "`, expected a string in the `__CHANNEL__:ID` format");
}

Status Channel::deliver(std::uint32_t index, std::string_view message, std::string_view more, std::string_view rest) {
  const std::string number = std::to_string(index);
  const std::array<std::string_view, 7> parts{"{ message: ", message, more, rest, ", index: ", number, " }"};
  if (!evaluate_(js::callback(id_, parts))) return fail("the channel's web view is gone");
  return {};
}

// Too large for a script: the message waits in the queue and the page fetches it by its data id.
Status Channel::deliver_queued(ChannelDataQueue::Body body, std::uint32_t index) {
  // The body must be queued before the script runs, because the script carries the data id that
  // the queue hands out. A full queue fails here, before the page hears anything.
  auto queued = queue_->put(webview_, std::move(body));
  if (!queued) return fail(queued.error());
  const std::uint32_t data_id = *queued;
  std::string script = scripts::render(scripts::source("channel_fetch"),
                                             {{"__RAW_fetch_command__", js::string_literal(kChannelFetchCommand)},
                                              {"__RAW_data_id__", js::string_literal(std::to_string(data_id))},
                                              {"__RAW_channel_id__", std::to_string(id_)},
                                              {"__RAW_index__", std::to_string(index)}});
  if (!evaluate_(std::move(script))) {
    queue_->take(webview_, data_id);  // nobody will fetch it
    return fail("the channel's web view is gone");
  }
  return {};
}

Status Channel::send_json(std::string json) {
  const std::uint32_t index = counter_.fetch_add(1);
  if (json.size() < kChannelDirectJsonLimit) {
    // The text itself where a literal reads as the JSON does (it is copied into the script once).
    if (!js::literal_differs_from_json(json)) return deliver(index, json);
    return deliver(index, js::json_parse(json));
  }
  return deliver_queued(std::move(json), index);
}

Status Channel::send_bytes(Bytes bytes) {
  const std::uint32_t index = counter_.fetch_add(1);
  if (bytes.size() < kChannelDirectBytesLimit) return deliver(index, "new Uint8Array(", js::byte_array(bytes), ").buffer");
  return deliver_queued(std::move(bytes), index);
}

Channel::~Channel() {
  if (abandoned_) return;
  evaluate_(js::callback(id_, "{ end: true, index: " + std::to_string(counter_.load()) + " }"));
}

}  // namespace halyx::bridge
