#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "halyx/core/result.hpp"

namespace halyx::config {

// A semantic version: MAJOR.MINOR.PATCH with optional "-pre.release" and "+build" parts.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // without the leading "-"
  std::string build;  // without the leading "+"

  static Result<SemVer> parse(std::string_view text);
  std::string to_string() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace halyx::config
