#pragma once
// A property a fuzz target checks: when it does not hold, the input is reported and the process
// aborts, which both the fuzzing engine and the replay driver count as a finding.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

inline std::string_view fuzz_text(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

#include <vector>

// Splits an input into its first `count - 1` lines and the rest: targets that read several values
// take them from one input this way, which keeps their seeds readable.
inline std::vector<std::string_view> fuzz_lines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const auto nl = text.find('\n');
    if (nl == std::string_view::npos) break;
    out.push_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  out.push_back(text);
  while (out.size() < count) out.emplace_back();
  return out;
}

#include <utility>

// Reads the same input twice: the same outcome both times, and a refusal has a text. Answers both
// readings, for the target to compare what was read.
template <class Read, class Input>
auto fuzz_read_twice(Read read, const Input& input) {
  auto first = read(input);
  auto second = read(input);
  FUZZ_CHECK(first.has_value() == second.has_value());
  if (!first) FUZZ_CHECK(!first.error().empty() && first.error() == second.error());
  return std::pair{std::move(first), std::move(second)};
}
