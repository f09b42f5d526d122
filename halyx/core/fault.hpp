#pragma once
// Fault reports: the runtime's report of an unrecoverable fault on a thread. It names the thread and
// the source position and carries the message; the message texts themselves are fixed by callers.
#include <source_location>
#include <string>
#include <string_view>

namespace halyx {

// Names the calling thread in fault reports (and, shortened as the system requires, for the OS).
void set_current_thread_name(std::string name);
const std::string& current_thread_name();

// Writes the report to standard error.
void report_fault(std::string_view message, std::source_location where = std::source_location::current());

// Writes the report and ends the process at once with status 101, without unwinding.
[[noreturn]] void exit_with_fault(std::string_view message, std::source_location where = std::source_location::current());

// A start-up that cannot go on: ends the process at once with status 101 after a last line on
// standard error.
[[noreturn]] void exit_start_failure(std::string_view line);

}  // namespace halyx
