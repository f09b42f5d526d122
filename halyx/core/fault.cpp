/*
 * Writes a fault or start-up failure to standard error, and the two exits then end the process
 * through _exit, so no destructors or exit handlers run. The thread's name is a thread-local
 * string, which lets a report read it without a lock.
 */
#include "halyx/core/fault.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

namespace halyx {
namespace {
thread_local std::string t_name = "<unnamed>";

std::string_view short_path(std::string_view file) {
  // Report positions relative to the source tree, not the build machine's folders.
  for (std::string_view root : {"/halyx/", "/quorvane/", "/tests/"}) {
    // The last match counts and its leading slash is dropped: "/src/halyx/core/a.cpp" becomes
    // "halyx/core/a.cpp". Roots are tried in list order, not by position.
    if (auto p = file.rfind(root); p != std::string_view::npos) return file.substr(p + 1);
  }
  return file;
}
}  // namespace

void set_current_thread_name(std::string name) {
  // The system keeps at most 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  // Keeps the full name for reports. The move comes last because the call above still reads
  // `name`.
  t_name = std::move(name);
}

const std::string& current_thread_name() { return t_name; }

void report_fault(std::string_view message, std::source_location where) {
  // Views need not end in a null, so each is printed with its length.
  std::fprintf(stderr, "\nthread '%s' faulted at %.*s:%u:%u:\n%.*s\n", t_name.c_str(),
               static_cast<int>(short_path(where.file_name()).size()), short_path(where.file_name()).data(),
               static_cast<unsigned>(where.line()), static_cast<unsigned>(where.column()),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void exit_with_fault(std::string_view message, std::source_location where) {
  report_fault(message, where);
  ::_exit(101);
}

void exit_start_failure(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  ::_exit(101);
}

}  // namespace halyx
