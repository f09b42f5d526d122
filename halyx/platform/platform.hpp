#pragma once
// The platform layer: everything the portable core asks of the native toolkit. The core sees only
// this interface; each backend (gtk/, later cocoa/) implements it in its own folder, and only the
// factory (runtime_factory.cpp) knows which backend is built.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "halyx/config/app_config.hpp"
#include "halyx/core/result.hpp"

namespace halyx::platform {

// A script handed to a web view, run at the start of every document before the page's own scripts.
struct UserScript {
  std::string source;
  bool main_frame_only = true;
};

// One native window with its web view, built from a window record.
struct WindowRequest {
  config::WindowConfig config;   // label, title, geometry and every other key
  std::string url;               // the resolved address the web view loads
  std::vector<UserScript> scripts;
  config::Image icon;            // the window's icon (the default icon when the record has none)
};

// A certificate trusted for one host, for test and demo builds only (see CMake's
// QUORVANE_TRUST_TEST_CERTIFICATE); product builds compile no way to set it.
struct TrustedCertificate {
  std::string pem;
  std::string host;
};

struct RuntimeOptions {
  std::string application_id;  // reverse-domain identifier: names the web view's data folders
#ifdef HALYX_TEST_CERTIFICATE_SUPPORT
  std::optional<TrustedCertificate> test_certificate;
#endif
};

// What the native side reports to the core. Always called on the main thread.
class EventHandler {
 public:
  virtual ~EventHandler() = default;
  // The first event of the loop: launching has finished.
  virtual void on_ready() = 0;
  // The user asked to close a window. Return true to keep it open.
  virtual bool on_close_requested(const std::string& label) = 0;
  // A window is gone; its label is free again.
  virtual void on_destroyed(const std::string& label) = 0;
};

// Posts work to the main thread from any thread. Work posted after the loop has ended is dropped.
class Proxy {
 public:
  virtual ~Proxy() = default;
  virtual bool post(std::function<void()> task) = 0;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual std::shared_ptr<Proxy> proxy() = 0;

  // Hands the calling (main) thread to the event loop until an exit is requested; returns its code.
  virtual int run(EventHandler& handler) = 0;

  // Main thread only. Ends the loop; run() then returns `code`.
  virtual void request_exit(int code) = 0;

  // Main thread only. Creates the window and its web view and shows it as the record says.
  virtual Status create_window(const WindowRequest& request) = 0;

  // Main thread only. Destroys the window at once, without asking anybody.
  virtual void destroy_window(const std::string& label) = 0;
};

// Creates the native runtime of the backend this build carries. Must be called on the main thread.
Result<std::unique_ptr<Runtime>> create_runtime(const RuntimeOptions& options);

// True on the process's main (initial) thread.
bool is_main_thread();

}  // namespace halyx::platform
