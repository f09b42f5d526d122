#pragma once
// Installs the page bridge on the runtime, before the first web view: the ipc scheme and message
// channel (both handing calls to routing) and the application content scheme.
#include <functional>

#include "halyx/bridge/call.hpp"
#include "halyx/bridge/content_scheme.hpp"
#include "halyx/bridge/routing.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::bridge {

struct BridgeWiring {
  const Router& router;
  const WebviewDirectory& webviews;
  ScriptSink& scripts;                                       // message replies and console errors
  std::function<void(std::function<void()>)> spawn;          // the task pool (content scheme)
  const Assets& assets;
};

// The wiring must outlive the runtime's handlers (the application keeps both for the whole run).
void install_bridge(platform::Runtime& runtime, const BridgeWiring& wiring);

}  // namespace halyx::bridge
