#pragma once
// When the product's own page cannot be loaded (offline, a name that cannot be looked up, a server
// that does not answer, a certificate that cannot be trusted), the web view shows a page of the
// application's own instead of the engine's bare line, and tries again by itself: at once when the
// system reports the network back, and otherwise after a growing pause.
#include <chrono>
#include <string>
#include <string_view>

namespace halyx {

enum class LoadFailure { Offline, NotFound, NoAnswer, Certificate };

// The page shown in place of `address`: what happened in plain words, the address, and "Try again"
// (a plain link to the address). It has no script and loads nothing.
std::string load_failure_page(LoadFailure failure, std::string_view address, std::string_view app_name);

// The pauses between automatic attempts: 5 s, 10 s, 20 s, 40 s, then a minute each time.
class RetryPauses {
 public:
  static constexpr std::chrono::seconds kFirst{5};
  static constexpr std::chrono::seconds kLongest{60};

  // The pause before the next attempt; each call doubles the next one, up to the longest.
  std::chrono::milliseconds next();
  // The page loaded: the next failure starts from the first pause again.
  void reset() { next_ = kFirst; }

 private:
  std::chrono::milliseconds next_ = kFirst;
};

}  // namespace halyx
