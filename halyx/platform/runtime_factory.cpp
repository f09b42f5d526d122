// Picks the backend this build carries (CMake's HALYX_PLATFORM_BACKEND).
#include <sys/syscall.h>
#include <unistd.h>

#include "halyx/platform/platform.hpp"

#if defined(HALYX_BACKEND_GTK)
#include "halyx/platform/gtk/gtk_runtime.hpp"
#else
#error "no platform backend selected"
#endif

namespace halyx::platform {

bool is_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

Result<std::unique_ptr<Runtime>> create_runtime(const RuntimeOptions& options) {
  if (!is_main_thread()) {
    // The native toolkits own the initial thread: on macOS the system requires the event loop to
    // be created on the main thread, and GTK likewise.
    return fail("the event loop must be created on the main thread (on macOS the system requires it)");
  }
#if defined(HALYX_BACKEND_GTK)
  auto rt = gtk::GtkRuntime::create(options);
  if (!rt) return fail(std::move(rt.error()));
  return std::unique_ptr<Runtime>(std::move(*rt));
#endif
}

}  // namespace halyx::platform
