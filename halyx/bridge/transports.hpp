#pragma once
namespace halyx {
class AppHandle;
}

namespace halyx::bridge {

// Installs the bridge on the runtime, before the first web view: the ipc scheme and message channel
// (both handing calls to routing) and the application content scheme.
void install_bridge(const AppHandle& app);

}  // namespace halyx::bridge
