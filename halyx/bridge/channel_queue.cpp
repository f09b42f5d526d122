/*
 * Holds message bodies under random ids, with a count of messages and bytes per web view. Putting,
 * taking and dropping change the bodies and those counts under one lock, so the two stay in step.
 */
#include "halyx/bridge/channel_queue.hpp"

#include "halyx/bridge/invoke_key.hpp"

namespace halyx::bridge {

std::size_t ChannelDataQueue::size_of(const Body& body) {
  return std::visit([](const auto& b) { return b.size(); }, body);
}

Result<std::uint32_t> ChannelDataQueue::put(const std::string& webview, Body body) {
  const std::size_t bytes = size_of(body);
  std::lock_guard lock(mu_);
  Share& share = shares_[webview];
  // Subtracting avoids the overflow that adding the sizes could cause, and cannot wrap because the
  // held bytes stay within the limit. With a limit of 100 and 60 held, 40 more fit and 41 are
  // refused.
  if (share.messages >= max_messages_ || bytes > max_bytes_ - share.bytes) {
    return fail("the channel data queue of web view `" + webview + "` is full");
  }
  while (true) {
    std::uint32_t id = 0;
    // If no id can be drawn, the counts are still untouched, since they grow only after the entry
    // is stored.
    if (auto st = random_bytes({reinterpret_cast<std::uint8_t*>(&id), sizeof id}); !st) return fail(st.error());
    if (data_.count(id)) continue;  // drawn again while the queue holds it
    data_.emplace(id, Entry{webview, std::move(body)});
    share.messages += 1;
    share.bytes += bytes;
    return id;
  }
}

std::optional<ChannelDataQueue::Body> ChannelDataQueue::take(const std::string& webview, std::uint32_t id) {
  std::lock_guard lock(mu_);
  auto it = data_.find(id);
  // An id queued for another web view looks the same as an unknown one, and its message stays
  // queued.
  if (it == data_.end() || it->second.webview != webview) return std::nullopt;
  Share& share = shares_[webview];
  share.messages -= 1;
  share.bytes -= size_of(it->second.body);
  Body body = std::move(it->second.body);
  data_.erase(it);
  taken_ += 1;
  return body;
}

void ChannelDataQueue::drop(const std::string& webview) {
  std::lock_guard lock(mu_);
  dropped_ += std::erase_if(data_, [&](const auto& kv) { return kv.second.webview == webview; });
  shares_.erase(webview);
}

std::size_t ChannelDataQueue::size() const {
  std::lock_guard lock(mu_);
  return data_.size();
}

std::uint64_t ChannelDataQueue::taken() const {
  std::lock_guard lock(mu_);
  return taken_;
}

std::uint64_t ChannelDataQueue::dropped() const {
  std::lock_guard lock(mu_);
  return dropped_;
}

}  // namespace halyx::bridge
