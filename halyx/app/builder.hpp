#pragma once
// The application builder and the start-up sequence: it assembles the services, the plugins, the
// page bridge and the native runtime, and hands the main thread to the event loop.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "halyx/config/context.hpp"
#include "halyx/plugins/plugin.hpp"
#include "halyx/services/services.hpp"

namespace halyx {

// Builds the application context; runs on its own thread during start-up.
using ContextFactory = std::function<Context()>;
// Makes the application's menu (its menu bar) at start-up.
using MenuFactory = std::function<Result<std::shared_ptr<menu::MenuObject>>(const Context&)>;
// Runs once after launch, after the configured windows exist.
using SetupHook = std::function<Status(Services&)>;

class Builder {
 public:
  // Draws the invoke key and renders the transport script with it. A failing random source is
  // unrecoverable: the process ends with 101.
  Builder();

  Builder& setup(SetupHook hook);
  // A plugin added before start-up: it joins the store as the application is assembled and is
  // initialised by the initialise-all pass.
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  // The handler of the application's own commands (keys without "plugin:"). Without one, every such
  // command is unknown.
  Builder& invoke_handler(AppCommandHandler handler);
#ifdef HALYX_DEVELOPMENT_BUILD
  // Test and demo builds only: trusts one certificate for one host.
  Builder& trust_test_certificate(std::string pem, std::string host);
  // Test builds only: stand-in cameras and microphones in every web view.
  Builder& use_mock_capture_devices();
  // Development builds only: the engine's web inspector for this run (every web view may be
  // inspected; with `open_at_start`, the first web view's inspector opens at once), and the remote
  // inspector on a loopback port when `remote_port` is not 0.
  Builder& developer_tools(bool open_at_start, std::uint16_t remote_port);
#endif
  // The application's own menu. Without one, the default application menu is installed, unless
  // `default_menu(false)`: then the application starts without a menu.
  Builder& menu(MenuFactory factory);
  Builder& default_menu(bool enabled);
  // Stack of the context thread; only tests change it.
  Builder& context_stack_size(std::size_t bytes);

  // Starts the application and hands the main thread to the event loop. Never returns: the process
  // ends with the exit code of the event loop, or with 101 when a start-up step fails.
  [[noreturn]] void run(ContextFactory generate_context, int argc, char** argv);

 private:
  std::string invoke_key_;
  std::string transport_script_;
  SetupHook setup_;
  AppCommandHandler invoke_handler_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  MenuFactory menu_factory_;
  bool default_menu_ = true;
  platform::RuntimeOptions runtime_options_;
  std::size_t context_stack_size_ = 8 * 1024 * 1024;
};

// Builds the context on the thread "generated halyx context creation" with the given stack and
// waits for it. Failures end the process with their report and status 101.
Context build_context_on_thread(const ContextFactory& generate, std::size_t stack_size);

}  // namespace halyx
