// The parts shared between threads, hammered from several at once: calls routed on the main thread
// while their bodies run on the task pool and come back to the main thread, web views appearing and
// going, native code emitting events and holding resources, channels sent to from many threads.
// Every call must end in exactly one reply. Run under ThreadSanitizer by the tsan preset, with the
// main loop played twice: by the tests' own queue, and by GLib's default main context reached through
// the backend's real proxy (idle sources attached from other threads, as in the app).
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "fake_runtime.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/plugin.hpp"
#include "quorvane/app_context.hpp"

using namespace halyx;
using halyx::bridge::InvokeRequest;
using halyx::bridge::Reply;
using halyx::bridge::ReplyPath;
namespace bj = boost::json;

namespace {

constexpr auto kDeadline = std::chrono::seconds(120);

// The main loop as the test's thread plays it.
class Loop {
 public:
  virtual ~Loop() = default;
  virtual std::shared_ptr<platform::Proxy> proxy() = 0;
  // Runs what was posted so far; returns 0 when nothing was waiting.
  virtual std::size_t run_pending() = 0;
  // The loop has ended: later posts are refused (what was posted before still runs when served).
  virtual void close() = 0;
};

class QueueLoop final : public Loop {
 public:
  std::shared_ptr<platform::Proxy> proxy() override { return proxy_; }
  std::size_t run_pending() override { return proxy_->run_pending(); }
  void close() override { proxy_->close(); }

 private:
  std::shared_ptr<halyx::testing::FakeProxy> proxy_ = std::make_shared<halyx::testing::FakeProxy>();
};

// GLib's default main context, served by this thread, reached through the backend's proxy.
class GLibLoop final : public Loop {
 public:
  GLibLoop() : owned_(g_main_context_acquire(nullptr)) {}
  ~GLibLoop() override {
    // Nothing this test posted may reach the next one: later posts are refused, earlier ones run.
    proxy_->close();
    run_pending();
    if (owned_) g_main_context_release(nullptr);
  }
  // False when another thread owns the default main context: the test cannot play it.
  bool owned() const { return owned_; }
  std::shared_ptr<platform::Proxy> proxy() override { return proxy_; }
  std::size_t run_pending() override {
    std::size_t turns = 0;
    // Bounded: other threads may keep posting while this one serves.
    while (turns < 10000 && g_main_context_iteration(nullptr, FALSE)) ++turns;
    return turns;
  }
  void close() override { proxy_->close(); }

 private:
  const bool owned_;
  std::shared_ptr<platform::gtk::GtkProxy> proxy_ = std::make_shared<platform::gtk::GtkProxy>();
};

enum class LoopKind { Queue, GLib };

std::unique_ptr<Loop> make_loop(LoopKind kind) {
  if (kind == LoopKind::GLib) {
    auto loop = std::make_unique<GLibLoop>();
    if (!loop->owned()) throw std::runtime_error("the default main context is owned by another thread");
    return loop;
  }
  return std::make_unique<QueueLoop>();
}

// The application as the transports reach it, with this test's thread as the main thread.
struct App {
  Services services{[] {
    auto ctx = quorvane::generate_context();
    ctx.config.build.web_address = "https://app.example.com/";
    // The product's grant, for a second window too.
    acl::Capability grant{"stress", {acl::ExecutionContext::Kind::Local, {}}, {"main", "side"}, {}, {"core:default"}};
    ctx.access_table = *acl::build_access_table(acl::core_catalogue(), {grant});
    return ctx;
  }()};
  PluginStore plugins;
  CommandDispatcher dispatcher{plugins, services, [](Call&) { return false; }};
  bridge::Router router{"the-key", "https://app.example.com/", services.context().access_table, services.windows(),
                        dispatcher};
  halyx::testing::FakeRuntime runtime;
  std::unique_ptr<Loop> loop;

  // Each call's replies, by call number.
  std::unique_ptr<std::atomic<int>[]> replies;
  std::atomic<int> answered{0};
  std::mutex errors_mu;
  std::map<std::string, int> errors;  // error texts seen, for the failure message

  App(std::size_t calls, LoopKind kind) : loop(make_loop(kind)), replies(new std::atomic<int>[calls]) {
    for (std::size_t i = 0; i < calls; ++i) replies[i] = 0;
    for (auto& p : builtin_plugins()) plugins.add(std::move(p));
    plugins.add(channel_plugin());
    services.windows().add("main", "main", "https://app.example.com");
    services.main().attach(&runtime, loop->proxy());
  }
  // What is still posted runs while the services it reaches exist.
  ~App() { loop.reset(); }

  void route(std::size_t n, const std::string& cmd, bj::value payload, const std::string& webview = "main") {
    InvokeRequest req;
    req.cmd = cmd;
    req.url = "https://app.example.com/page";
    req.invoke_key = "the-key";
    req.body = std::move(payload);
    router.route(webview, std::move(req), std::make_shared<ReplyPath>(cmd, [this, n](Reply r) {
                   if (r.kind == Reply::Kind::Error) {
                     std::lock_guard lock(errors_mu);
                     ++errors[r.error.is_string() ? std::string(r.error.get_string()) : bj::serialize(r.error)];
                   }
                   replies[n].fetch_add(1);
                   answered.fetch_add(1);
                 }));
  }

  // Plays the main loop until `count` calls were answered (or the deadline passed).
  bool serve_until(int count) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (answered.load() < count && std::chrono::steady_clock::now() < end) {
      if (loop->run_pending() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return answered.load() >= count;
  }
};

// One of a mix of calls that touch the event bus, resource tables, the main thread and pure commands.
std::pair<std::string, bj::value> mixed_call(std::size_t i) {
  switch (i % 7) {
    case 0: return {"plugin:event|listen", {{"event", "tick"}, {"target", {{"kind", "Any"}}}, {"handler", i}}};
    case 1: return {"plugin:event|emit", {{"event", "tick"}, {"payload", i}}};
    case 2: return {"plugin:event|unlisten", {{"event", "tick"}, {"eventId", i / 3}}};
    case 3: return {"plugin:image|new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}};
    case 4: return {"plugin:resources|close", {{"rid", i}}};
    case 5: return {"plugin:window|inner_size", {{"label", "main"}}};
    default: return {"plugin:path|normalize", {{"path", "a/../b/./c"}}};
  }
}

class LoopStress : public ::testing::TestWithParam<LoopKind> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stress, LoopStress, ::testing::Values(LoopKind::Queue, LoopKind::GLib),
                         [](const ::testing::TestParamInfo<LoopKind>& loop) {
                           return loop.param == LoopKind::GLib ? "GLibMainContext" : "Queue";
                         });

TEST_P(LoopStress, CallsRoutedWhileWebviewsComeAndGoAndNativeCodeEmitsEndInOneReplyEach) {
  constexpr std::size_t kCalls = 6000;
  App app(kCalls, GetParam());
  std::atomic<bool> stop{false};

  // Native code on other threads: emissions to every page, plugins looked up, and resources held
  // and let go.
  std::vector<std::thread> natives;
  for (int t = 0; t < 2; ++t) {
    natives.emplace_back([&, t] {
      std::vector<std::uint32_t> held;
      for (int i = 0; !stop.load(); ++i) {
        (void)app.services.events().emit_all("tick", std::to_string(i));
        if (t == 0) {
          (void)app.services.events().emit_to_webview("side", "tick", "null");
          EXPECT_TRUE(app.plugins.find("event"));
        } else if (auto rid = app.services.app_resources().add(std::make_shared<ImageResource>(config::Image{}))) {
          held.push_back(*rid);
          if (held.size() > 16) {
            app.services.app_resources().remove(held.front());
            held.erase(held.begin());
          }
        }
        std::this_thread::yield();
      }
      for (auto rid : held) app.services.app_resources().remove(rid);
    });
  }

  // The main thread: routes the calls in bursts (some from a second web view, which comes and goes
  // with its listeners and queued channel data), serves the loop, and now and then commits a new
  // document in the main web view, whose listeners and channel data go with the old one, as a
  // reload does while its calls are still running.
  std::size_t sent = 0;
  bool side = false;
  while (sent < kCalls) {
    for (int k = 0; k < 50 && sent < kCalls; ++k, ++sent) {
      auto [cmd, payload] = mixed_call(sent);
      app.route(sent, cmd, std::move(payload), side && k % 5 == 0 ? "side" : "main");
    }
    if (sent % 500 == 0 && sent < kCalls) {
      app.services.windows().add("side", "side", "https://app.example.com");
      (void)app.services.channel_data().put("side", std::string("queued"));
      side = true;
    } else if (sent % 500 == 250) {
      app.services.events().forget_webview("side");
      app.services.channel_data().drop("side");
      app.services.windows().remove("side");
      side = false;
    }
    if (sent % 300 == 0) {
      if (auto document = app.services.windows().next_document("main")) {
        app.services.events().forget_webview("main", *document);
        app.services.channel_data().drop("main");
      }
    }
    app.loop->run_pending();
  }
  const bool all = app.serve_until(static_cast<int>(kCalls));
  stop = true;
  for (auto& t : natives) t.join();

  ASSERT_TRUE(all) << "answered " << app.answered.load() << " of " << kCalls;
  // Each call once: never twice, none left out.
  for (std::size_t i = 0; i < kCalls; ++i) ASSERT_EQ(app.replies[i].load(), 1) << "call " << i << ": " << mixed_call(i).first;
  // Nothing is refused for a reason other than these: closing a resource that is not there, a
  // listener whose document went while it was being registered, a call from the second web view after
  // it went.
  for (const auto& [text, count] : app.errors) {
    EXPECT_TRUE(text.starts_with("The resource id ") || text == "the page of web view `main` has changed" ||
                text == "the page of web view `side` has changed" || text == "the web view `side` is gone" ||
                text == std::string(kNoAnswerFromMainThread))
        << text << " (" << count << ")";
  }
  // Only the listeners of the main web view's current document remain.
  const auto document = app.services.windows().webview("main")->document;
  app.services.events().forget_webview("main", document);
  const std::size_t current = app.services.events().page_listener_count();
  app.services.events().forget_webview("main");
  EXPECT_EQ(app.services.events().page_listener_count(), 0u);
  EXPECT_LE(current, kCalls / 7 + 1);
  EXPECT_FALSE(app.services.windows().webview("side"));
  app.services.main().detach();
  app.loop->run_pending();
}

TEST_P(LoopStress, CallsInFlightWhenTheLoopEndsAreAnsweredOnceEach) {
  constexpr std::size_t kCalls = 2000;
  App app(kCalls, GetParam());
  // Calls that wait for the main thread, and calls that do not, while the loop serves only some of
  // them before it ends.
  for (std::size_t i = 0; i < kCalls; ++i) {
    auto [cmd, payload] = mixed_call(i % 2 ? 5 : i);
    app.route(i, cmd, std::move(payload));
    if (i == kCalls / 2) app.loop->run_pending();
  }
  app.services.main().detach();
  app.loop->close();
  ASSERT_TRUE(app.serve_until(static_cast<int>(kCalls))) << "answered " << app.answered.load() << " of " << kCalls;
  for (std::size_t i = 0; i < kCalls; ++i) ASSERT_EQ(app.replies[i].load(), 1) << "call " << i;
  // The calls that needed the main thread got its fixed texts (an emission whose delivery found the
  // loop gone, the event plugin's); the others their own outcome.
  for (const auto& [text, count] : app.errors) {
    EXPECT_TRUE(text == kMainThreadUnreachable || text == kNoAnswerFromMainThread || text.starts_with("The resource id ") ||
                text == "the web view `main` is gone" ||
                text == "the event loop has stopped: could not deliver `tick` to web view `main`")
        << text << " (" << count << ")";
  }
}

TEST(Stress, ChannelSendsFromManyThreadsCarryEveryIndexOnceAndEveryQueuedMessageIsFetchedOnce) {
  constexpr int kThreads = 4, kPerThread = 400;
  bridge::ChannelDataQueue queue(1 << 20);
  std::mutex mu;
  std::multiset<std::uint32_t> indexes;
  std::vector<std::uint32_t> queued;  // data ids the page would fetch
  std::atomic<int> fetched{0};

  // The page's side: reads each script's index, and fetches queued messages as they are announced.
  auto index_of = [](const std::string& script) {
    const auto at = script.rfind("index: ");
    return static_cast<std::uint32_t>(std::stoul(script.substr(at + 7)));
  };
  std::atomic<bool> done{false};
  std::thread page([&] {
    while (!done.load() || [&] { std::lock_guard l(mu); return !queued.empty(); }()) {
      std::vector<std::uint32_t> now;
      {
        std::lock_guard lock(mu);
        now.swap(queued);
      }
      for (auto id : now)
        if (queue.take("main", id)) fetched.fetch_add(1);
      std::this_thread::yield();
    }
  });

  {
    bridge::Channel channel(7, "main", [&](std::string script) {
      std::lock_guard lock(mu);
      if (script.find("{ end: true") != std::string::npos) return true;
      indexes.insert(index_of(script));
      if (const auto at = script.find("'Halyx-Channel-Id': \""); at != std::string::npos)
        queued.push_back(static_cast<std::uint32_t>(std::stoul(script.substr(at + 21))));
      return true;
    }, &queue);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
      senders.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) {
          Status st;
          switch ((t + i) % 4) {
            case 0: st = channel.send_json("1"); break;
            case 1: st = channel.send_json("\"" + std::string(bridge::kChannelDirectJsonLimit, 'x') + "\""); break;
            case 2: st = channel.send_bytes(bridge::Bytes(3, 1)); break;
            default: st = channel.send_bytes(bridge::Bytes(bridge::kChannelDirectBytesLimit, 2)); break;
          }
          ASSERT_TRUE(st) << st.error();
        }
      });
    }
    for (auto& t : senders) t.join();
  }
  done = true;
  page.join();

  ASSERT_EQ(indexes.size(), std::size_t{kThreads * kPerThread});
  std::uint32_t expected = 0;
  for (auto i : indexes) ASSERT_EQ(i, expected++);  // every index 0..n-1 exactly once
  EXPECT_EQ(fetched.load(), kThreads * kPerThread / 2);
  EXPECT_EQ(queue.size(), 0u);
}
