/*
 * Judges each end of the content process by how it follows the last reload, so reloading() must be
 * called when a reload begins.
 */
#include "halyx/core/reload_backoff.hpp"

namespace halyx {

ReloadBackoff::Decision ReloadBackoff::process_ended(Clock::time_point now) {
  const bool soon = reloaded_at_ && (!loaded_ || now - *reloaded_at_ < kSettled);
  quick_ends_ = soon ? quick_ends_ + 1 : 0;
  while (!recent_ends_.empty() && now - recent_ends_.front() >= kWindow) recent_ends_.pop_front();
  recent_ends_.push_back(now);
  // This end is already counted: the fifth quick end in a row, or the thirteenth within the
  // window, is refused.
  if (quick_ends_ > kMaxQuickEnds || recent_ends_.size() > kMaxEndsInWindow) return Decision{false, {}};
  if (quick_ends_ == 0) return Decision{true, {}};
  return Decision{true, std::chrono::milliseconds(500) * (1 << (quick_ends_ - 1))};
}

void ReloadBackoff::reloading(Clock::time_point now) {
  reloaded_at_ = now;
  loaded_ = false;
}

}  // namespace halyx
