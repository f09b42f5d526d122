#pragma once
#include <glib.h>

#include <atomic>
#include <functional>

#include "halyx/core/call_counts.hpp"
#include "halyx/platform/platform.hpp"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace halyx::platform::gtk {

// Posts tasks to the default main context. Always asynchronous, also when called on the main thread.
class GtkProxy final : public Proxy {
 public:
  bool post(std::function<void()> task) override {
    if (!alive_.load(std::memory_order_acquire)) return false;
    counts::add(counts::Counter::Turns);
    auto* heap = new std::function<void()>(std::move(task));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          handed_over(data);
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) {
          handed_over(data);
          delete static_cast<std::function<void()>*>(data);
        });
    handing_over(heap);
    g_source_attach(source, nullptr);
    g_source_unref(source);
    return true;
  }
  void close() { alive_.store(false, std::memory_order_release); }

 private:
  // The task crosses threads inside GLib's main context, under its lock. GLib is not built with
  // ThreadSanitizer, which therefore cannot see that lock; under it, the hand-over is declared.
  static void handing_over([[maybe_unused]] void* task) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(task);
#endif
  }
  static void handed_over([[maybe_unused]] void* task) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(task);
#endif
  }

  std::atomic<bool> alive_{true};
};

}  // namespace halyx::platform::gtk
