#include "halyx/services/main_thread.hpp"

#include "halyx/core/js.hpp"
#include "halyx/services/event_bus.hpp"
#include "halyx/platform/backend.hpp"

namespace halyx {

void MainThread::attach(platform::Runtime* runtime, std::shared_ptr<platform::Proxy> proxy) {
  proxy_ = std::move(proxy);
  {
    std::lock_guard lock(scripts_mu_);
    scripts_closed_ = false;
  }
  runtime_.store(runtime, std::memory_order_release);
}

void MainThread::detach() {
  runtime_.store(nullptr, std::memory_order_release);
  // What is still queued will never run; what comes later is refused.
  std::lock_guard lock(scripts_mu_);
  scripts_closed_ = true;
  queued_scripts_.clear();
}

bool MainThread::post(std::function<void()> task) const { return proxy_ && proxy_->post(std::move(task)); }

bool MainThread::is_current() const { return platform::is_main_thread(); }

bool MainThread::evaluate_script(const std::string& webview_label, std::string script) {
  // A script made on the main thread with nothing queued before it for its web view (a reply made
  // where its call was read) goes to the engine in the same turn; the others wait for the queue's.
  if (is_current()) {
    {
      std::lock_guard lock(scripts_mu_);
      if (scripts_closed_) return false;
      // Queued ones wait for a turn already posted: this joins them, in order.
      if (auto it = queued_scripts_.find(webview_label); it != queued_scripts_.end()) {
        it->second.push_back(Queued{std::move(script), false});
        return true;
      }
    }
    platform::Runtime* rt = runtime();
    if (!rt) return false;
    // A web view the runtime does not know yet (made later in this turn) gets it in the queue's turn.
    if (rt->evaluate_script(webview_label, script)) return true;
  }
  return enqueue(webview_label, Queued{std::move(script), false});
}

bool MainThread::deliver_event(const std::string& webview_label, std::string delivery) {
  return enqueue(webview_label, Queued{std::move(delivery), true});
}

bool MainThread::enqueue(const std::string& webview_label, Queued item) {
  {
    std::lock_guard lock(scripts_mu_);
    if (scripts_closed_) return false;
    auto& queued = queued_scripts_[webview_label];
    queued.push_back(std::move(item));
    // The first script queued posts the evaluation; the ones after it join it.
    if (queued.size() > 1) return true;
  }
  if (post([this, webview_label] { evaluate_queued(webview_label); })) return true;
  // The loop has ended: nothing queued will run, and nothing more is taken.
  std::lock_guard lock(scripts_mu_);
  scripts_closed_ = true;
  queued_scripts_.clear();
  return false;
}

void MainThread::evaluate_queued(const std::string& webview_label) {
  std::vector<Queued> queued;
  {
    std::lock_guard lock(scripts_mu_);
    auto it = queued_scripts_.find(webview_label);
    if (it == queued_scripts_.end()) return;
    queued = std::move(it->second);
    queued_scripts_.erase(it);
  }
  platform::Runtime* rt = runtime();
  if (!rt) return;
  // Deliveries that follow one another become one call of the page's listeners (up to the bound).
  std::vector<std::string> scripts;
  std::vector<std::string> run;
  std::size_t run_bytes = 0;
  const auto end_run = [&] {
    if (!run.empty()) scripts.push_back(deliveries_script(run));
    run.clear();
    run_bytes = 0;
  };
  for (auto& item : queued) {
    if (!item.delivery) {
      end_run();
      scripts.push_back(std::move(item.text));
      continue;
    }
    if (!run.empty() && run_bytes + item.text.size() > kScriptBatchBytes) end_run();
    run_bytes += item.text.size();
    run.push_back(std::move(item.text));
  }
  end_run();
  for (const auto& script : js::batch(std::move(scripts), kScriptBatchBytes)) rt->evaluate_script(webview_label, script);
}

}  // namespace halyx
