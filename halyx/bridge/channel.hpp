#pragma once
// Channels: a stream of messages from a native command to a page callback, long after the call.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "halyx/bridge/channel_queue.hpp"
#include "halyx/bridge/invoke.hpp"
#include "halyx/core/command_key.hpp"
#include "halyx/core/result.hpp"

namespace halyx::bridge {

// The channel plugin serves queued channel data to its page; routing never checks its one command.
inline constexpr std::string_view kChannelPluginName = "__HALYX_CHANNEL__";
// The same as plugin_command_key(kChannelPluginName, "fetch"), as a constant that outlives every thread.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__HALYX_CHANNEL__|fetch";
// The text of a channel value that is not one, as the command reference lists it.
inline constexpr std::string_view kInvalidChannelValue =
    "invalid channel value `<value>`, expected a string in the `__CHANNEL__:ID` format";
inline constexpr std::size_t kChannelDirectJsonLimit = 8192;
inline constexpr std::size_t kChannelDirectBytesLimit = 1024;

// Reads a channel reference, "__CHANNEL__:" and the page callback id.
Result<std::uint32_t> parse_channel_reference(std::string_view text);

class Channel {
 public:
  // Runs a script in the channel's web view; false when that cannot be done.
  using Evaluate = std::function<bool(std::string script)>;

  // `queue` outlives the channel (the application keeps it for the whole run); large messages wait
  // there for `webview`.
  Channel(std::uint32_t id, std::string webview, Evaluate evaluate, ChannelDataQueue* queue)
      : id_(id), webview_(std::move(webview)), evaluate_(std::move(evaluate)), queue_(queue) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  // Letting go of the channel closes it: the page gets { end: true, index: count }.
  ~Channel();

  std::uint32_t id() const { return id_; }
  // Its document is gone: letting go of it then tells nobody (a new document would only be told of a
  // callback it never had).
  void abandon() { abandoned_ = true; }
  Status send_json(std::string json);
  Status send_bytes(Bytes bytes);

 private:
  // The message's expression, given in up to three parts, is written once into the script that
  // delivers it.
  Status deliver(std::uint32_t index, std::string_view message, std::string_view more = {}, std::string_view rest = {});
  Status deliver_queued(ChannelDataQueue::Body body, std::uint32_t index);

  std::uint32_t id_;
  std::string webview_;
  Evaluate evaluate_;
  ChannelDataQueue* queue_;
  std::atomic<std::uint32_t> counter_{0};
  std::atomic<bool> abandoned_{false};
};

}  // namespace halyx::bridge
