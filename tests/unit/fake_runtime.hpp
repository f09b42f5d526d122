/*
 * Lets code written against platform::Runtime and platform::Proxy run in a test process with no
 * windows and no event loop. Runtime calls return at once with empty or fixed answers, while
 * evaluated scripts and menu snapshots stay in public members for the test to read. The proxy
 * covers the other half: closures posted by the code under test wait in a queue and run on the
 * thread that calls run_pending(), so a test can look at the state both before and after the main
 * thread would have acted. The two classes share no state, so a test hands over both.
 */
#pragma once
// A native runtime that does nothing, and a proxy whose posted tasks the test runs, for unit tests
// of what reaches the main thread.
#include <deque>
#include <map>
#include <mutex>

#include "halyx/platform/platform.hpp"

namespace halyx::testing {

class FakeRuntime : public platform::Runtime {
 public:
  // Not linked to FakeProxy: a test that needs posted tasks makes its own proxy and passes it
  // along separately.
  std::shared_ptr<platform::Proxy> proxy() override { return nullptr; }
  int run(platform::EventHandler&) override { return 0; }
  void request_exit(int) override {}
  void quit() override {}
  // Nothing is remembered, so a window created here does not appear in window_state().
  Status create_window(const platform::WindowRequest&) override { return {}; }
  void destroy_window(const std::string&) override {}
  void register_scheme(const std::string&, platform::SchemeHandler) override {}
  void set_message_handler(platform::MessageHandler) override {}
  // With unknown_once set, evaluating "a" and then "b" returns false and then true, and evaluated
  // holds just "b": a refused script leaves no trace.
  bool evaluate_script(const std::string& webview, const std::string& script) override {
    if (unknown_once) {
      // Cleared before returning, so that a retry of the same script gets through.
      unknown_once = false;
      return false;
    }
    evaluated.emplace_back(webview, script);
    return true;
  }
  std::vector<std::pair<std::string, std::string>> evaluated;  // (web view, script), in order
  bool unknown_once = false;  // the next script's web view is not known yet
  // "main" is the one window that exists; any other label takes the caller down its path for a
  // missing window. Fields other than inner_size keep their defaults.
  std::optional<platform::WindowState> window_state(const std::string& label) override {
    if (label != "main") return std::nullopt;
    platform::WindowState s;
    s.inner_size = {1400, 900};
    return s;
  }
  std::vector<platform::MonitorInfo> monitors() override { return {}; }
  std::optional<platform::MonitorInfo> primary_monitor() override { return std::nullopt; }
  std::optional<platform::MonitorInfo> window_monitor(const std::string&) override { return std::nullopt; }
  std::optional<platform::MonitorInfo> monitor_at(double, double) override { return std::nullopt; }
  std::pair<double, double> cursor_position() override { return {0, 0}; }
  std::optional<WebviewBounds> webview_bounds(const std::string&) override { return std::nullopt; }
  void set_webview_zoom(const std::string&, double) override {}
  void set_webview_position(const std::string&, const platform::PositionValue&) override {}
  void set_webview_size(const std::string&, const platform::SizeValue&) override {}
  void set_webview_auto_resize(const std::string&, bool) override {}
  void set_webview_background(const std::string&, const std::optional<config::Color>&) override {}
  void webview_action(const std::string&, platform::WebviewAction) override {}
  void reparent_webview(const std::string&, const std::string&) override {}
  void set_window_maximized(const std::string&, bool) override {}
  void set_window_title(const std::string&, const std::string&) override {}
  void set_window_size(const std::string&, const platform::SizeValue&) override {}
  void set_window_position(const std::string&, const platform::PositionValue&) override {}
  void set_window_size_limit(const std::string&, bool, const std::optional<platform::SizeValue>&) override {}
  void set_window_flag(const std::string&, platform::WindowFlag, bool) override {}
  void set_window_size_constraints(const std::string&, const platform::SizeConstraints&) override {}
  void window_action(const std::string&, platform::WindowAction) override {}
  void set_window_icon(const std::string&, const config::Image&) override {}
  void request_window_attention(const std::string&, bool) override {}
  void set_badge(std::optional<std::string>) override {}
  void set_progress(std::optional<std::uint64_t>, std::optional<std::string>) override {}
  void set_window_enabled(const std::string&, bool) override {}
  void set_cursor_position(const std::string&, const platform::PositionValue&) override {}
  void set_window_cursor(const std::string&, const std::string&) override {}
  void set_cursor_visible(const std::string&, bool) override {}
  void set_ignore_cursor_events(const std::string&, bool) override {}
  void set_window_background(const std::string&, const std::optional<config::Color>&) override {}
  void begin_window_drag(const std::string&, std::optional<int>) override {}
  ParkedRequests parked_requests(const std::string&) override { return {}; }
  // An empty optional clears the stored menu, so afterwards app_menu looks the same as if no menu
  // had ever been set.
  void set_application_menu(std::optional<menu::MenuSnapshot> menu) override { app_menu = std::move(menu); }
  void set_window_menu(const std::string& label, std::optional<menu::MenuSnapshot> menu) override {
    // Clearing a window's menu keeps its key with an empty optional. An empty map therefore means
    // that no call came at all, which is a stronger statement than "no menu".
    window_menus[label] = std::move(menu);
  }
  void set_window_list_menu(std::optional<std::uint64_t> serial) override { window_list_menu = serial; }
  // The snapshot is dropped; the answer depends on the label alone.
  bool popup_menu(const std::string& label, menu::MenuSnapshot, std::optional<platform::PositionValue>) override {
    return label == "main";
  }
  std::optional<std::vector<platform::ShownMenuItem>> shown_menu_bar(const std::string&) override { return std::nullopt; }
  std::optional<std::vector<platform::ShownMenuItem>> shown_popup() override { return std::nullopt; }
  std::optional<std::pair<std::string, std::string>> shown_about() override { return std::nullopt; }
  void set_application_visible(bool) override {}
  void set_application_theme(std::optional<config::Theme>) override {}
  void set_dock_visible(bool) override {}
  std::vector<std::array<std::uint8_t, 16>> data_store_identifiers() override { return {}; }
  // The callback runs before this returns, on the caller's thread, so the caller must not hold a
  // lock that the callback takes. It must not be empty either: calling an empty std::function
  // throws.
  void remove_data_store(const std::array<std::uint8_t, 16>&, std::function<void(Status)> done) override { done({}); }

  // What the menu calls left.
  std::optional<menu::MenuSnapshot> app_menu;
  std::map<std::string, std::optional<menu::MenuSnapshot>> window_menus;
  std::optional<std::uint64_t> window_list_menu;
};

// Holds posted tasks until the test runs them; refuses them once closed.
class FakeProxy : public platform::Proxy {
 public:
  // The closed check and the push share one lock, so no task can enter the queue once close() has
  // returned.
  bool post(std::function<void()> task) override {
    std::lock_guard lock(mu_);
    if (closed_) return false;
    tasks_.push_back(std::move(task));
    return true;
  }
  // Tasks queued earlier stay and still run at the next run_pending(); just new ones are refused.
  void close() {
    std::lock_guard lock(mu_);
    closed_ = true;
  }
  // Runs what was posted so far; returns how many tasks ran.
  std::size_t run_pending() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard lock(mu_);
      // The queue is taken out under the lock and run without it, because a task may itself call
      // post() or pending() and std::mutex cannot be locked twice by one thread. What a task posts
      // waits for the next call: if the first of two tasks posts a third, this returns 2 and
      // pending() is then 1.
      now.swap(tasks_);
    }
    for (auto& t : now) t();
    return now.size();
  }
  std::size_t pending() const {
    std::lock_guard lock(mu_);
    return tasks_.size();
  }

 private:
  // Mutable because pending() is const and still has to lock.
  mutable std::mutex mu_;
  bool closed_ = false;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace halyx::testing
