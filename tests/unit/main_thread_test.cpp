// What commands get from the main thread: answers, and the fixed texts when it cannot give one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "fake_runtime.hpp"
#include "halyx/services/main_thread.hpp"
#include "halyx/services/task_pool.hpp"

using halyx::kMainThreadUnreachable;
using halyx::kNoAnswerFromMainThread;
using halyx::MainThread;
using halyx::platform::Runtime;

namespace {

// Runs `fn` on a worker thread (as a command body on the task pool would), while this thread plays
// the main thread's loop for the proxy until the worker has its answer.
template <class F>
auto from_worker(halyx::testing::FakeProxy& loop, F fn) {
  auto result = std::async(std::launch::async, fn);
  while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) loop.run_pending();
  return result.get();
}

}  // namespace

TEST(MainThread, GettersWaitForTheAnswerOrGetTheFixedTexts) {
  halyx::testing::FakeRuntime runtime;
  auto loop = std::make_shared<halyx::testing::FakeProxy>();
  MainThread main;

  // Before the runtime exists nothing can be sent.
  auto early = std::async(std::launch::async, [&] { return main.run([](Runtime&) { return 1; }); }).get();
  EXPECT_EQ(early.error(), kMainThreadUnreachable);

  main.attach(&runtime, loop);
  EXPECT_EQ(from_worker(*loop, [&] { return main.run([](Runtime& rt) { return rt.window_state("main"); }); })->inner_size,
            (halyx::platform::PhysicalSize{1400, 900}));
  // An answer of nothing means the target vanished on the way.
  EXPECT_EQ(from_worker(*loop, [&] { return main.run([](Runtime& rt) { return rt.window_state("gone"); }); }).error(),
            kNoAnswerFromMainThread);
  EXPECT_TRUE(from_worker(*loop, [&] { return main.run([](Runtime&) {}); }));
  // On the main thread itself the answer comes at once, without posting.
  EXPECT_EQ(*main.run([](Runtime&) { return 7; }), 7);
  EXPECT_EQ(loop->pending(), 0u);

  // A request posted just before the loop ends is answered with the no-answer text.
  auto late = std::async(std::launch::async, [&] { return main.run([](Runtime&) { return 1; }); });
  while (loop->pending() == 0) std::this_thread::yield();
  main.detach();
  loop->run_pending();
  EXPECT_EQ(late.get().error(), kNoAnswerFromMainThread);
  EXPECT_EQ(main.run([](Runtime&) { return 1; }).error(), kMainThreadUnreachable);

  // Once the loop refuses work, getters and setters both fail with the unreachable text.
  main.attach(&runtime, loop);
  loop->close();
  EXPECT_EQ(std::async(std::launch::async, [&] { return main.run([](Runtime&) { return 1; }); }).get().error(),
            kMainThreadUnreachable);
  EXPECT_EQ(main.queue([](Runtime&) {}).error(), kMainThreadUnreachable);
}

TEST(MainThread, SettersAreQueuedAndAppliedByTheLoop) {
  halyx::testing::FakeRuntime runtime;
  auto loop = std::make_shared<halyx::testing::FakeProxy>();
  MainThread main;
  main.attach(&runtime, loop);
  int applied = 0;
  EXPECT_TRUE(main.queue([&](Runtime&) { ++applied; }));
  EXPECT_EQ(applied, 0);  // answered once queued, not once applied
  loop->run_pending();
  EXPECT_EQ(applied, 1);
  // A setter still queued when the loop ends is dropped, not run against a runtime that is gone.
  EXPECT_TRUE(main.queue([&](Runtime&) { ++applied; }));
  main.detach();
  loop->run_pending();
  EXPECT_EQ(applied, 1);
}

// Scripts for a web view that pile up before the loop gets to them cost one evaluation, in order; each
// web view has its own; a script on its own is evaluated as it is.
TEST(MainThread, ScriptsQueuedForAWebViewAreEvaluatedTogetherInOrder) {
  halyx::testing::FakeRuntime runtime;
  auto loop = std::make_shared<halyx::testing::FakeProxy>();
  MainThread main;
  main.attach(&runtime, loop);
  // Scripts made on other threads (replies of the pool's commands) wait for a turn of the loop.
  const auto off = [](auto f) { return std::async(std::launch::async, f).get(); };
  for (const char* s : {"a1()", "b1()", "a2()", "a3()", "b2()"}) {
    EXPECT_TRUE(off([&] { return main.evaluate_script(std::string(1, s[0]), s); }));
  }
  EXPECT_EQ(loop->pending(), 2u);
  loop->run_pending();
  ASSERT_EQ(runtime.evaluated.size(), 2u);
  const auto order = [](const std::string& script, std::vector<std::string> parts) {
    std::size_t at = 0;
    for (const auto& p : parts) {
      at = script.find(p, at);
      if (at == std::string::npos) return false;
    }
    return true;
  };
  EXPECT_EQ(runtime.evaluated[0].first, "a");
  EXPECT_TRUE(order(runtime.evaluated[0].second, {"a1()", "a2()", "a3()"})) << runtime.evaluated[0].second;
  EXPECT_EQ(runtime.evaluated[1].first, "b");
  EXPECT_TRUE(order(runtime.evaluated[1].second, {"b1()", "b2()"})) << runtime.evaluated[1].second;

  // Once evaluated, the next script starts a new turn, and alone it is evaluated unchanged.
  EXPECT_TRUE(off([&] { return main.evaluate_script("a", "a4()"); }));
  EXPECT_EQ(loop->pending(), 1u);
  loop->run_pending();
  EXPECT_EQ(runtime.evaluated.back(), (std::pair<std::string, std::string>{"a", "a4()"}));

  // Event deliveries keep their place among the scripts; those that follow one another are one call.
  EXPECT_TRUE(off([&] { return main.evaluate_script("a", "s1()"); }));
  EXPECT_TRUE(off([&] { return main.deliver_event("a", R"(["e",1,[7]])"); }));
  EXPECT_TRUE(off([&] { return main.deliver_event("a", R"(["e",2,[7]])"); }));
  EXPECT_TRUE(off([&] { return main.evaluate_script("a", "s2()"); }));
  EXPECT_TRUE(off([&] { return main.deliver_event("a", R"(["e",3,[7]])"); }));
  loop->run_pending();
  const std::string& joined = runtime.evaluated.back().second;
  EXPECT_TRUE(order(joined, {"s1()", R"([["e",1,[7]],["e",2,[7]]])", "s2()", R"([["e",3,[7]]])"})) << joined;

  // When the loop ends with scripts still queued, what comes after is refused, not taken in silence.
  EXPECT_TRUE(off([&] { return main.evaluate_script("a", "queued()"); }));
  main.detach();
  EXPECT_FALSE(off([&] { return main.evaluate_script("a", "late()"); }));
  EXPECT_FALSE(off([&] { return main.deliver_event("a", R"(["e",4,[7]])"); }));
  loop->run_pending();
  EXPECT_EQ(runtime.evaluated.back().second.find("queued()"), std::string::npos);
  // And when the loop refuses work outright.
  main.attach(&runtime, loop);
  loop->close();
  EXPECT_FALSE(off([&] { return main.evaluate_script("b", "late()"); }));
  EXPECT_FALSE(off([&] { return main.evaluate_script("b", "later()"); }));
  EXPECT_EQ(loop->pending(), 0u);
}

// A script made on the main thread with nothing queued for its web view (a reply made where its call
// was read) goes to the engine in the same turn; one made while others wait joins them, in order.
TEST(MainThread, AScriptMadeOnTheMainThreadTakesNoTurnUnlessOthersWait) {
  halyx::testing::FakeRuntime runtime;
  auto loop = std::make_shared<halyx::testing::FakeProxy>();
  MainThread main;
  main.attach(&runtime, loop);
  EXPECT_TRUE(main.evaluate_script("a", "now()"));
  EXPECT_EQ(loop->pending(), 0u);
  EXPECT_EQ(runtime.evaluated, (std::vector<std::pair<std::string, std::string>>{{"a", "now()"}}));
  EXPECT_TRUE(std::async(std::launch::async, [&] { return main.evaluate_script("a", "first()"); }).get());
  EXPECT_TRUE(main.evaluate_script("a", "second()"));
  EXPECT_TRUE(main.evaluate_script("b", "other()"));  // another web view's queue is empty
  EXPECT_EQ(runtime.evaluated.size(), 2u);
  EXPECT_EQ(runtime.evaluated.back(), (std::pair<std::string, std::string>{"b", "other()"}));
  loop->run_pending();
  ASSERT_EQ(runtime.evaluated.size(), 3u);
  const std::string& joined = runtime.evaluated.back().second;
  EXPECT_LT(joined.find("first()"), joined.find("second()")) << joined;
  // A web view the runtime does not know yet (made later in this turn) gets it in the queue's turn.
  runtime.unknown_once = true;
  EXPECT_TRUE(main.evaluate_script("c", "made()"));
  EXPECT_EQ(loop->pending(), 1u);
  loop->run_pending();
  EXPECT_EQ(runtime.evaluated.back(), (std::pair<std::string, std::string>{"c", "made()"}));
  main.detach();
  EXPECT_FALSE(main.evaluate_script("a", "late()"));
}

// Tasks spawned in order run one at a time, in the order they came, whichever pool thread is free;
// other tasks go on beside them.
TEST(TaskPool, InOrderTasksRunOneAtATimeInTheirOrder) {
  std::vector<int> ran;
  std::atomic<int> running{0}, most{0}, others{0};
  {
    halyx::TaskPool pool;
    for (int i = 0; i < 500; ++i) {
      pool.spawn_in_order([&, i] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ran.push_back(i);  // unguarded: only one such task runs at a time
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --running;
      });
      pool.spawn([&] { ++others; });
    }
  }  // joined
  ASSERT_EQ(ran.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(others.load(), 500);
}
