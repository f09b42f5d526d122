#pragma once
// Channel messages too large to carry in a script wait here until the page they were sent to fetches
// them, each once, by its data id. Ids are drawn from the operating system's random source, so no
// page can guess another's; only the web view a message was queued for can fetch it; what one web
// view can make the queue hold is bounded; a web view's messages go with its document.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "halyx/core/result.hpp"

namespace halyx::bridge {

class ChannelDataQueue {
 public:
  // JSON text or raw bytes, as the message was sent.
  using Body = std::variant<std::string, std::vector<std::uint8_t>>;

  // What one web view's messages may hold at once.
  static constexpr std::size_t kMaxMessagesPerWebview = 1024;
  static constexpr std::size_t kMaxBytesPerWebview = std::size_t{1} << 30;  // 1 GiB

  explicit ChannelDataQueue(std::size_t max_messages = kMaxMessagesPerWebview,
                            std::size_t max_bytes = kMaxBytesPerWebview)
      : max_messages_(max_messages), max_bytes_(max_bytes) {}

  // Queues `body` for `webview` under a fresh random id; fails when that web view's share is full.
  Result<std::uint32_t> put(const std::string& webview, Body body);
  // Removes and returns the body under `id` when it was queued for `webview`.
  std::optional<Body> take(const std::string& webview, std::uint32_t id);
  // Drops every message queued for `webview` (its document was replaced, or it is gone).
  void drop(const std::string& webview);

  std::size_t size() const;
  // How many messages were fetched so far, and how many went unfetched with their web view's
  // document (for test builds' introspection).
  std::uint64_t taken() const;
  std::uint64_t dropped() const;

 private:
  struct Entry {
    std::string webview;
    Body body;
  };
  struct Share {
    std::size_t messages = 0;
    std::size_t bytes = 0;
  };
  static std::size_t size_of(const Body& body);

  const std::size_t max_messages_;
  const std::size_t max_bytes_;
  mutable std::mutex mu_;
  std::map<std::uint32_t, Entry> data_;
  std::map<std::string, Share> shares_;
  std::uint64_t taken_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace halyx::bridge
