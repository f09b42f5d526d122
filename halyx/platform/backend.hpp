#pragma once
// What the backend this build carries supplies to the portable core. Each backend folder
// (platform/gtk/, later platform/cocoa/) defines these functions; no portable file includes a
// backend header, and CMake (HALYX_PLATFORM_BACKEND) decides which backend is linked.
#include <memory>
#include <string>

#include "halyx/core/platform_profile.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::platform {

// Creates the native runtime (event loop, windows, web views). Must be called on the main thread.
Result<std::unique_ptr<Runtime>> create_runtime(const RuntimeOptions& options);

// The platform profile of this backend (the os name pages see, the Command key, separators).
const PlatformProfile& profile();

// The absolute path of the running executable, or empty when the system cannot tell.
std::string executable_path();

// True on the process's main (initial) thread, the one that owns the event loop.
bool is_main_thread();

}  // namespace halyx::platform
