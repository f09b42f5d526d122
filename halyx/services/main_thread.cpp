#include "halyx/services/main_thread.hpp"

#include "halyx/platform/backend.hpp"

namespace halyx {

void MainThread::attach(platform::Runtime* runtime, std::shared_ptr<platform::Proxy> proxy) {
  proxy_ = std::move(proxy);
  runtime_.store(runtime, std::memory_order_release);
}

void MainThread::detach() { runtime_.store(nullptr, std::memory_order_release); }

bool MainThread::post(std::function<void()> task) const { return proxy_ && proxy_->post(std::move(task)); }

bool MainThread::is_current() const { return platform::is_main_thread(); }

bool MainThread::evaluate_script(const std::string& webview_label, std::string script) {
  return post([this, webview_label, script = std::move(script)] {
    if (platform::Runtime* rt = runtime()) rt->evaluate_script(webview_label, script);
  });
}

}  // namespace halyx
