#pragma once
// The application-wide queue of channel messages too large to carry in a script: the page fetches
// each once by its data id. Ids come from one counter for the whole run, from 0, wrapping at 2^32.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace halyx::bridge {

class ChannelDataQueue {
 public:
  // JSON text or raw bytes, as the message was sent.
  using Body = std::variant<std::string, std::vector<std::uint8_t>>;

  std::uint32_t put(Body body) {
    const std::uint32_t id = next_id_.fetch_add(1);
    std::lock_guard lock(mu_);
    data_[id] = std::move(body);
    return id;
  }
  // Removes and returns the body under `id`: each message is fetched exactly once.
  std::optional<Body> take(std::uint32_t id) {
    std::lock_guard lock(mu_);
    auto node = data_.extract(id);
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
  }

 private:
  std::atomic<std::uint32_t> next_id_{0};
  std::mutex mu_;
  std::unordered_map<std::uint32_t, Body> data_;
};

}  // namespace halyx::bridge
