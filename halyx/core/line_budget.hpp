#pragma once
// A budget for diagnostic lines that outside input can cause: a burst is written, then at most one
// line per interval, each saying how many were held back before it.
#include <chrono>
#include <cstddef>
#include <mutex>

namespace halyx {

class LineBudget {
 public:
  using Clock = std::chrono::steady_clock;
  LineBudget(std::size_t burst, Clock::duration interval) : burst_(burst), interval_(interval) {}

  // Whether a line may be written at `now`; when it may, `held_back` is how many were not written
  // since the last line that was.
  bool allow(Clock::time_point now, std::size_t& held_back) {
    std::lock_guard lock(mu_);
    if (written_ < burst_ || now - last_ >= interval_) {
      ++written_;
      last_ = now;
      held_back = held_back_;
      held_back_ = 0;
      return true;
    }
    ++held_back_;
    return false;
  }

 private:
  std::mutex mu_;
  const std::size_t burst_;
  const Clock::duration interval_;
  std::size_t written_ = 0;
  std::size_t held_back_ = 0;
  Clock::time_point last_{};
};

}  // namespace halyx
