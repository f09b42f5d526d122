// Reloading a web view whose content process ended: at once, after growing pauses when it ends again
// soon after each reload, and not at all after too many such ends in a row.
#include <gtest/gtest.h>

#include "halyx/core/reload_backoff.hpp"

using halyx::ReloadBackoff;
using namespace std::chrono_literals;

TEST(ReloadBackoff, SoonAfterReloadsTheDelaysGrowThenTheErrorPageIsShown) {
  ReloadBackoff b;
  auto t = ReloadBackoff::Clock::time_point{} + 100s;
  using D = ReloadBackoff::Decision;
  EXPECT_EQ(b.process_ended(t), (D{true, 0ms}));  // the first end: reloaded at once
  const D expected[] = {{true, 500ms}, {true, 1000ms}, {true, 2000ms}, {true, 4000ms}, {false, 0ms}};
  for (const D& want : expected) {
    b.reloading(t);
    t += 100ms;  // it ends again while the page is still loading
    EXPECT_EQ(b.process_ended(t), want);
  }
}

TEST(ReloadBackoff, AnEndLongAfterALoadedReloadIsReloadedAtOnce) {
  using D = ReloadBackoff::Decision;
  struct Case {
    const char* what;
    bool loaded;
    std::chrono::milliseconds after;
    D decision;
  } cases[] = {
      {"loaded and settled", true, 2500ms, {true, 0ms}},
      {"loaded but within the settling time", true, 500ms, {true, 500ms}},
      {"still loading long after", false, 30000ms, {true, 500ms}},
  };
  for (const auto& c : cases) {
    ReloadBackoff b;
    const auto t = ReloadBackoff::Clock::time_point{} + 100s;
    (void)b.process_ended(t);
    b.reloading(t);
    if (c.loaded) b.page_loaded();
    EXPECT_EQ(b.process_ended(t + c.after), c.decision) << c.what;
  }
  // A page that ends its process some seconds after every load: reloaded twelve times a minute at
  // most, then the error page.
  {
    ReloadBackoff b;
    auto t = ReloadBackoff::Clock::time_point{} + 100s;
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(b.process_ended(t), (D{true, 0ms})) << i;
      b.reloading(t);
      b.page_loaded();
      t += 3s;
    }
    EXPECT_EQ(b.process_ended(t), (D{false, 0ms}));
    // A minute later the count has gone down again.
    EXPECT_EQ(b.process_ended(t + 61s), (D{true, 0ms}));
  }
  // Ten kills, each after the reloaded page has loaded and settled: ten reloads at once.
  ReloadBackoff b;
  auto t = ReloadBackoff::Clock::time_point{} + 100s;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(b.process_ended(t), (D{true, 0ms})) << i;
    b.reloading(t);
    b.page_loaded();
    t += 3s;
  }
}
