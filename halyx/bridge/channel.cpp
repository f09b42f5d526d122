#include "halyx/bridge/channel.hpp"

#include "halyx/core/text.hpp"

namespace halyx::bridge {

Result<std::uint32_t> parse_channel_reference(std::string_view text) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (text.substr(0, kPrefix.size()) == kPrefix) {
    if (auto id = text::parse_u32(text.substr(kPrefix.size()))) return *id;
  }
  return fail("invalid channel value `" + std::string(text) + "`, expected a string in the `__CHANNEL__:ID` format");
}

Status Channel::deliver(const std::string& message_expression, std::uint32_t index) {
  const std::string script = "window.__HALYX_INTERNALS__.runCallback(" + std::to_string(id_) + ", { message: " +
                             message_expression + ", index: " + std::to_string(index) + " })";
  if (!evaluate_(script)) return fail("the channel's web view is gone");
  return {};
}

// Too large for a script: the message waits in the queue and the page fetches it by its data id.
Status Channel::deliver_queued(ChannelDataQueue::Body body, std::uint32_t index) {
  const std::uint32_t data_id = queue_->put(std::move(body));
  const std::string script = "window.__HALYX_INTERNALS__.invoke('" + std::string(kChannelFetchCommand) +
                             "', null, { headers: { 'Halyx-Channel-Id': '" + std::to_string(data_id) +
                             "' } }).then(function (r) { window.__HALYX_INTERNALS__.runCallback(" +
                             std::to_string(id_) + ", { message: r, index: " + std::to_string(index) +
                             " }); }).catch(console.error)";
  if (!evaluate_(script)) return fail("the channel's web view is gone");
  return {};
}

Status Channel::send_json(std::string json) {
  const std::uint32_t index = counter_.fetch_add(1);
  if (json.size() < kChannelDirectJsonLimit) return deliver(json, index);
  return deliver_queued(std::move(json), index);
}

Status Channel::send_bytes(Bytes bytes) {
  const std::uint32_t index = counter_.fetch_add(1);
  if (bytes.size() < kChannelDirectBytesLimit) {
    std::string array = "new Uint8Array([";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i) array += ',';
      array += std::to_string(bytes[i]);
    }
    array += "]).buffer";
    return deliver(array, index);
  }
  return deliver_queued(std::move(bytes), index);
}

Channel::~Channel() {
  evaluate_("window.__HALYX_INTERNALS__.runCallback(" + std::to_string(id_) +
            ", { end: true, index: " + std::to_string(counter_.load()) + " })");
}

}  // namespace halyx::bridge
