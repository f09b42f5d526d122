// The GTK backend's answers to the portable core: its runtime, its platform profile, the
// executable's path and the main-thread check.
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform {

const PlatformProfile& profile() { return kLinuxProfile; }

std::string executable_path() {
  char exe[PATH_MAX + 1] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, PATH_MAX);
  return n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string();
}

// Asked on every reply: each thread asks the kernel once.
bool is_main_thread() {
  thread_local const bool main = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
  return main;
}

Result<std::unique_ptr<Runtime>> create_runtime(const RuntimeOptions& options) {
  if (!is_main_thread()) {
    // The native toolkits own the initial thread: on macOS the system requires the event loop to
    // be created on the main thread, and GTK likewise.
    return fail("the event loop must be created on the main thread (on macOS the system requires it)");
  }
  auto rt = gtk::GtkRuntime::create(options);
  if (!rt) return fail(std::move(rt.error()));
  return std::unique_ptr<Runtime>(std::move(*rt));
}

}  // namespace halyx::platform
