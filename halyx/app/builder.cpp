#include "halyx/app/builder.hpp"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "halyx/bridge/channel_queue.hpp"
#include "halyx/bridge/invoke_key.hpp"
#include "halyx/bridge/scripts.hpp"
#include "halyx/bridge/transports.hpp"
#include "halyx/core/platform_profile.hpp"
#include "halyx/core/fault.hpp"
#include "halyx/desktop/lifecycle.hpp"
#include "halyx/desktop/windows.hpp"
#include "halyx/plugins/builtin.hpp"

namespace halyx {

namespace {
constexpr const char* kContextThreadName = "generated halyx context creation";
constexpr const char* kRunError = "error while running halyx application: ";

struct ContextJob {
  const ContextFactory* generate;
  std::optional<Context> result;
};

void* context_thread_main(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  set_current_thread_name(kContextThreadName);
  try {
    job->result.emplace((*job->generate)());
  } catch (const std::exception& e) {
    report_fault(e.what());
  } catch (...) {
    report_fault("the context builder threw an unknown exception");
  }
  return nullptr;
}
}  // namespace

Context build_context_on_thread(const ContextFactory& generate, std::size_t stack_size) {
  ContextJob job{&generate, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, &context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    exit_with_fault(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  }
  pthread_join(thread, nullptr);
  if (!job.result) {
    // The thread has written its own report; the process ends at once, without unwinding.
    exit_101("the generated halyx application context failed during its creation");
  }
  return std::move(*job.result);
}

Builder::Builder() {
  auto key = bridge::draw_invoke_key();
  if (!key) exit_with_fault(key.error());
  invoke_key_ = std::move(*key);
  transport_script_ = bridge::render_transport_script(invoke_key_, platform_profile().os_name);
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(std::function<bool(Call&)> handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

#ifdef HALYX_TEST_CERTIFICATE_SUPPORT
Builder& Builder::trust_test_certificate(std::string pem, std::string host) {
  runtime_options_.test_certificate = platform::TrustedCertificate{std::move(pem), std::move(host)};
  return *this;
}
#endif

Builder& Builder::context_stack_size(std::size_t bytes) {
  context_stack_size_ = bytes;
  return *this;
}

void Builder::run(ContextFactory generate_context, int argc, char** argv) {
  set_current_thread_name("main");

  // Build the application context on its own thread and wait for it.
  Context context = build_context_on_thread(generate_context, context_stack_size_);

  // The manager, holding the plugins added before start-up (not yet initialised).
  auto manager = std::make_shared<Manager>(std::move(context), std::move(invoke_key_), std::move(transport_script_));
  for (auto& p : plugins_) manager->plugins.add(std::move(p));
  manager->app_command_handler = std::move(invoke_handler_);
  plugins_.clear();
  const AppHandle app(manager);

  // The native runtime: event loop on this thread and a proxy to post to it from anywhere.
  runtime_options_.application_id = manager->context.config.identity.identifier;
  auto runtime = platform::create_runtime(runtime_options_);
  if (!runtime) exit_with_fault(kRunError + runtime.error());
  manager->runtime = runtime->get();
  manager->proxy = (*runtime)->proxy();

  // The page bridge: the ipc scheme and message channel, and the content scheme.
  bridge::install_bridge(app);

  const auto& plugin_configs = manager->context.config.plugins;
  std::vector<std::unique_ptr<Plugin>> builtins;
  try {
    builtins = builtin_plugins();
  } catch (const std::exception& e) {
    exit_with_fault(kRunError + std::string(e.what()));
  }
  for (auto& p : builtins) {
    if (auto st = manager->plugins.register_plugin(app, std::move(p), plugin_configs); !st) {
      exit_with_fault(kRunError + st.error());
    }
  }

  // Managed state, in this order: the environment, the scopes, the channel data queue.
  Env env;
  for (int i = 0; i < argc; ++i) env.args.emplace_back(argv[i]);
  manager->state.manage(std::make_shared<Env>(std::move(env)));
  manager->state.manage(std::make_shared<Scopes>());
  manager->state.manage(std::make_shared<bridge::ChannelDataQueue>());

  if (auto st = manager->plugins.register_plugin(app, channel_plugin(), plugin_configs); !st) {
    exit_with_fault(kRunError + st.error());
  }
  if (auto st = manager->plugins.initialize_all(app, plugin_configs); !st) exit_with_fault(kRunError + st.error());

  // Run. From here on everything happens in answer to events.
  manager->main_thread = std::this_thread::get_id();
  SetupHook setup_hook = std::move(setup_);
  desktop::Lifecycle lifecycle(app, [app, setup_hook] {
    for (const auto& record : app.config().windows) {
      if (!record.create) continue;
      if (auto st = desktop::create_window(app, record); !st) exit_with_fault("Failed to setup app: " + st.error());
    }
    if (setup_hook) {
      if (auto st = setup_hook(app); !st) exit_with_fault("Failed to setup app: " + st.error());
    }
  });
  const int code = (*runtime)->run(lifecycle);

  // After the exit event: release what was held for pages, then end with the requested code.
  manager->windows.release_resources();
  manager->app_resources.clear();
  manager->runtime = nullptr;
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace halyx
