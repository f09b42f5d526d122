#include "halyx/app/builder.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "halyx/bridge/invoke_key.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/bridge/scripts.hpp"
#include "halyx/bridge/transports.hpp"
#include "halyx/core/fault.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/desktop/lifecycle.hpp"
#include "halyx/platform/backend.hpp"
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
    exit_start_failure("the generated halyx application context failed during its creation");
  }
  return std::move(*job.result);
}

Builder::Builder() {
  auto key = bridge::draw_invoke_key();
  if (!key) exit_with_fault(key.error());
  invoke_key_ = std::move(*key);
  transport_script_ = bridge::render_transport_script(invoke_key_, platform::profile().os_name);
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(AppCommandHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

#ifdef HALYX_DEVELOPMENT_BUILD
Builder& Builder::trust_test_certificate(std::string pem, std::string host) {
  runtime_options_.test_certificate = platform::TrustedCertificate{std::move(pem), std::move(host)};
  return *this;
}

Builder& Builder::use_mock_capture_devices() {
  runtime_options_.mock_capture_devices = true;
  return *this;
}

Builder& Builder::developer_tools(bool open_at_start, std::uint16_t remote_port) {
  runtime_options_.developer_tools = true;
  runtime_options_.open_inspector = open_at_start;
  runtime_options_.remote_inspector_port = remote_port;
  return *this;
}
#endif

Builder& Builder::menu(MenuFactory factory) {
  menu_factory_ = std::move(factory);
  return *this;
}

Builder& Builder::default_menu(bool enabled) {
  default_menu_ = enabled;
  return *this;
}

Builder& Builder::context_stack_size(std::size_t bytes) {
  context_stack_size_ = bytes;
  return *this;
}

void Builder::run(ContextFactory generate_context, int argc, char** argv) {
  set_current_thread_name("main");

  // Build the application context on its own thread and wait for it.
  Context context = build_context_on_thread(generate_context, context_stack_size_);

  // The services, and the plugins added before start-up (not yet initialised). Everything made here
  // lives until the process ends: the run ends with _exit, which does not unwind this frame.
  // The application defines no menu of its own: it gets the default application menu.
  if (!menu_factory_ && default_menu_) {
    menu_factory_ = [](const Context& c) -> Result<std::shared_ptr<menu::MenuObject>> {
      return menu::default_menu_objects(c.package_info.name, c.package_info.version.to_string());
    };
  }
  auto services = std::make_unique<Services>(std::move(context));
  Services& app = *services;
  PluginStore plugins;
  for (auto& p : plugins_) plugins.add(std::move(p));
  plugins_.clear();
  const auto& plugin_configs = app.config().plugins;

  // The native runtime: event loop on this thread and a proxy to post to it from anywhere.
  runtime_options_.application_id = app.config().identity.identifier;
  runtime_options_.max_web_contexts = app.config().limits.web_contexts;
  runtime_options_.product_address = app.config().build.web_address;
  runtime_options_.application_name = app.context().package_info.name;
  runtime_options_.application_version = app.context().package_info.version.to_string();
  auto created = platform::create_runtime(runtime_options_);
  if (!created) exit_with_fault(kRunError + created.error());
  platform::Runtime& runtime = **created;
  app.main().attach(&runtime, runtime.proxy());

  // The page bridge: the ipc scheme and message channel, routing, and the content scheme.
  CommandDispatcher dispatcher(plugins, app, std::move(invoke_handler_));
  const bridge::Router router(std::move(invoke_key_), app.config().build.web_address, app.context().access_table,
                              app.windows(), dispatcher);
  const bridge::BridgeWiring wiring{router, app.windows(), app.main(),
                                    [&app](std::function<void()> task) { app.spawn(std::move(task)); },
                                    app.context().assets};
  bridge::install_bridge(runtime, wiring);

  // The application menu: made, installed as the menu bar (its Window submenu lists the open
  // windows) and recorded as the current one.
  if (menu_factory_) {
    auto menu = menu_factory_(app.context());
    if (!menu) exit_with_fault(kRunError + menu.error());
    if (auto windows = (*menu)->child(std::string(menu::kWindowMenuId));
        windows && windows->kind() == menu::ItemKind::Submenu) {
      app.menus().set_window_list_menu(windows);
    }
    if (auto help = (*menu)->child(std::string(menu::kHelpMenuId)); help && help->kind() == menu::ItemKind::Submenu) {
      app.menus().set_help_menu(help);
    }
    app.menus().set_app_menu(*menu);
    app.menus().apply(runtime);
  }

  std::vector<std::unique_ptr<Plugin>> builtins;
  try {
    builtins = builtin_plugins();
  } catch (const std::exception& e) {
    exit_with_fault(kRunError + std::string(e.what()));
  }
  for (auto& p : builtins) {
    if (auto st = plugins.register_plugin(app, std::move(p), plugin_configs); !st) exit_with_fault(kRunError + st.error());
  }

  // Managed state, in this order: the environment, the scopes.
  Env env;
  for (int i = 0; i < argc; ++i) env.args.emplace_back(argv[i]);
  app.state().manage(std::make_shared<Env>(std::move(env)));
  app.state().manage(std::make_shared<Scopes>());

  if (auto st = plugins.register_plugin(app, channel_plugin(), plugin_configs); !st) exit_with_fault(kRunError + st.error());
  if (auto st = plugins.initialize_all(app, plugin_configs); !st) exit_with_fault(kRunError + st.error());

  // What every web view's scripts are made of, now that the plugins are known.
  const PlatformProfile& profile = platform::profile();
  app.window_factory().set_bootstrap(bridge::BootstrapInputs{std::move(transport_script_),
                                                             app.config().security.freeze_prototype,
                                                             app.config().security.pattern,
                                                             std::string(scripts::source("event_dispatch")),
                                                             plugins.page_scripts(profile), profile});

  // Run. From here on everything happens in answer to events.
  SetupHook setup_hook = std::move(setup_);
  desktop::Lifecycle lifecycle(
      app.events(), app.windows(), app.menu_events(), app.menus(), app.channel_data(), app.menu_channels(), [&runtime] { runtime.request_exit(0); },
      [&app, setup_hook] {
        for (const auto& record : app.config().windows) {
          if (!record.create) continue;
          if (auto st = app.window_factory().create(record); !st) exit_with_fault("Failed to setup app: " + st.error());
        }
        if (setup_hook) {
          if (auto st = setup_hook(app); !st) exit_with_fault("Failed to setup app: " + st.error());
        }
      },
      app.config().build.web_address);
  const int code = runtime.run(lifecycle);

  // After the exit event: release what was held for pages, then end with the requested code. Task
  // pool threads may still be running commands: the process ends without running static
  // destructors under them (they would free what those commands still use).
  // Scripts are refused from here on (the loop has ended), also those a release would send.
  app.main().detach();
  app.windows().release_resources();
  app.app_resources().clear();
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace halyx
