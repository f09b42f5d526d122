#pragma once
// The main thread as other threads reach it: posting work, running script in web views, and the one
// adapter every command uses to touch native objects (run and wait for a one-shot answer, or queue
// and go on), with the fixed texts for a loop that is gone and a target that vanished.
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "halyx/bridge/call.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx {

// These texts are fixed: pages match on them.
inline constexpr std::string_view kMainThreadUnreachable = "runtime error: failed to send message to the webview";
inline constexpr std::string_view kNoAnswerFromMainThread = "runtime error: failed to receive message from webview";

namespace detail {
template <class T>
struct Answer {
  using type = T;
  static constexpr bool optional = false;
};
template <class T>
struct Answer<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};
}  // namespace detail

class MainThread final : public bridge::ScriptSink {
 public:
  // On the main thread, once the native runtime exists and before the loop runs.
  void attach(platform::Runtime* runtime, std::shared_ptr<platform::Proxy> proxy);
  // On the main thread, once the loop has ended: nothing reaches the runtime any more.
  void detach();

  // Posts work to the main thread (always asynchronous); false once the loop has ended.
  bool post(std::function<void()> task) const;
  bool is_current() const;
  // The runtime, on the main thread only (null before attach and after detach).
  platform::Runtime* runtime() const { return runtime_.load(std::memory_order_acquire); }

  // Runs script in the web view (held until its first page commits); false once the loop has ended.
  // On the main thread with nothing queued for the web view it goes to the engine at once; otherwise
  // scripts queued for one web view before the loop gets to them are evaluated together, in order, in
  // one turn of the loop (an evaluation costs the engine far more than the script's length does).
  bool evaluate_script(const std::string& webview_label, std::string script) override;
  // An event delivery, queued as a script is; deliveries that follow one another become one call.
  bool deliver_event(const std::string& webview_label, std::string delivery) override;

  // The most script one joined evaluation carries; a longer script is evaluated alone.
  static constexpr std::size_t kScriptBatchBytes = 1u << 20;

  // Runs `fn(runtime)` on the main thread and waits for its answer (at once when already there).
  // `fn` answers T, or std::optional<T> where nothing means the target is gone. Fails with the fixed
  // texts when the loop cannot be reached or the target vanished.
  template <class F>
  auto run(F fn) const -> Result<typename detail::Answer<std::invoke_result_t<F&, platform::Runtime&>>::type>;

  // Queues `fn(runtime)` on the main thread and does not wait; fails only when the loop is gone. The
  // form of setters: they answer once the change is queued.
  template <class F>
  Status queue(F fn) const {
    const bool posted = post([this, fn = std::move(fn)]() mutable {
      if (platform::Runtime* rt = runtime()) fn(*rt);
    });
    if (!posted) return fail(std::string(kMainThreadUnreachable));
    return {};
  }

 private:
  template <class F>
  static auto answer(F& fn, platform::Runtime& rt)
      -> Result<typename detail::Answer<std::invoke_result_t<F&, platform::Runtime&>>::type> {
    using R = std::invoke_result_t<F&, platform::Runtime&>;
    if constexpr (std::is_void_v<R>) {
      fn(rt);
      return {};
    } else if constexpr (detail::Answer<R>::optional) {
      auto out = fn(rt);
      if (!out) return fail(std::string(kNoAnswerFromMainThread));
      return std::move(*out);
    } else {
      return fn(rt);
    }
  }

  struct Queued {
    std::string text;
    bool delivery = false;  // an event delivery, not a script
  };
  bool enqueue(const std::string& webview_label, Queued item);
  // On the main thread: evaluates what is queued for the web view.
  void evaluate_queued(const std::string& webview_label);

  std::atomic<platform::Runtime*> runtime_{nullptr};
  std::mutex scripts_mu_;
  std::map<std::string, std::vector<Queued>> queued_scripts_;  // by web view; guarded by scripts_mu_
  bool scripts_closed_ = false;  // the loop is gone: scripts are refused; guarded by scripts_mu_
  std::shared_ptr<platform::Proxy> proxy_;  // set before any other thread runs; read-only afterwards
};

template <class F>
auto MainThread::run(F fn) const -> Result<typename detail::Answer<std::invoke_result_t<F&, platform::Runtime&>>::type> {
  using T = typename detail::Answer<std::invoke_result_t<F&, platform::Runtime&>>::type;
  if (is_current()) {
    platform::Runtime* rt = runtime();
    if (!rt) return fail(std::string(kMainThreadUnreachable));
    return answer(fn, *rt);
  }
  auto done = std::make_shared<std::promise<Result<T>>>();
  auto future = done->get_future();
  const bool posted = post([this, done, fn = std::move(fn)]() mutable {
    platform::Runtime* rt = runtime();
    if (!rt) return done->set_value(fail(std::string(kNoAnswerFromMainThread)));
    done->set_value(answer(fn, *rt));
  });
  if (!posted) return fail(std::string(kMainThreadUnreachable));
  return future.get();
}

}  // namespace halyx
