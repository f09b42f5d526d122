#pragma once
// The application-wide queue of channel messages too large to inline in a callback script: the page
// fetches each once by id.
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace halyx::bridge {

class ChannelDataQueue {
 public:
  void put(std::uint32_t id, std::vector<std::uint8_t> data) {
    std::lock_guard lock(mu_);
    data_[id] = std::move(data);
  }
  // Removes and returns the data under `id`.
  std::optional<std::vector<std::uint8_t>> take(std::uint32_t id) {
    std::lock_guard lock(mu_);
    auto node = data_.extract(id);
    if (node.empty()) return std::nullopt;
    return std::move(node.mapped());
  }

 private:
  std::mutex mu_;
  std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> data_;
};

}  // namespace halyx::bridge
