#pragma once
#include <vector>

#include "halyx/app/manager.hpp"

namespace halyx::desktop {

// Creates a window and its web view from a window record, on the main thread: checks the label,
// resolves the web view's address, gives the window the default icon and registers it.
Status create_window(const AppHandle& app, const config::WindowConfig& record,
                     std::vector<platform::UserScript> extra_scripts = {});

}  // namespace halyx::desktop
