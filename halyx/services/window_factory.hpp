#pragma once
// Creating windows from window records: the configured ones at launch, and later the window and web
// view creation commands.
#include <vector>

#include "halyx/bridge/scripts.hpp"
#include "halyx/config/context.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx {

class EventBus;
class MainThread;
class WindowRegistry;

class WindowFactory {
 public:
  WindowFactory(const Context& context, WindowRegistry& windows, EventBus& events, MainThread& main)
      : context_(context), windows_(windows), events_(events), main_(main) {}

  // Once, at start-up, after the plugins are registered: what every web view's scripts are made of.
  void set_bootstrap(bridge::BootstrapInputs inputs) { bootstrap_ = std::move(inputs); }

  // On the main thread: checks the label, resolves the web view's address, gives the window the
  // default icon, registers it, creates it and announces it.
  Status create(const config::WindowConfig& record, std::vector<platform::UserScript> extra_scripts = {});

 private:
  const Context& context_;
  WindowRegistry& windows_;
  EventBus& events_;
  MainThread& main_;
  bridge::BootstrapInputs bootstrap_;
};

}  // namespace halyx
