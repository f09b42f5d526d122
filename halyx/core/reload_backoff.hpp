#pragma once
// When a web view's content process has ended (a crash, or it was killed), the web view reloads its
// page. A process that ends again soon after such a reload is reloaded after a growing pause, and
// after a few such ends in a row not at all: the web view then shows an error page of its own, so a
// page that always crashes its process cannot keep the machine busy restarting it.
#include <chrono>
#include <deque>
#include <optional>

namespace halyx {

class ReloadBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  // An end counts as "soon" while the reloaded page has not finished loading, or within this long
  // after the reload began.
  static constexpr std::chrono::milliseconds kSettled{2000};
  // Ends soon after a reload that are still answered with a reload (after 0.5 s, 1 s, 2 s, 4 s).
  static constexpr int kMaxQuickEnds = 4;
  // However they are spaced, no more ends than this within the window are answered with a reload
  // (a page that always ends its process a few seconds after loading).
  static constexpr std::size_t kMaxEndsInWindow = 12;
  static constexpr std::chrono::seconds kWindow{60};

  struct Decision {
    bool reload = true;  // false: show the error page instead
    std::chrono::milliseconds delay{0};
    friend bool operator==(const Decision&, const Decision&) = default;
  };

  // The content process has ended.
  Decision process_ended(Clock::time_point now);
  // The reload has begun.
  void reloading(Clock::time_point now);
  // A page finished loading.
  void page_loaded() { loaded_ = true; }

 private:
  std::optional<Clock::time_point> reloaded_at_;
  std::deque<Clock::time_point> recent_ends_;
  bool loaded_ = true;
  int quick_ends_ = 0;
};

}  // namespace halyx
