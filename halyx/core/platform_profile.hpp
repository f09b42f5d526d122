#pragma once
// What differs between the platforms the product runs on, as data: the os name page scripts see,
// the key that stands for Command, path separators. Both profiles live here, so the macOS values
// are tested on every machine; each backend names its own (platform::profile()).
#include <string_view>

namespace halyx {

struct PlatformProfile {
  std::string_view os_name;         // rendered into page scripts
  std::string_view command_key;     // what shortcuts and page scripts use for Command: "Cmd" or "Ctrl"
  std::string_view path_separator;  // "/"
  std::string_view path_delimiter;  // ":"
};

inline constexpr PlatformProfile kMacosProfile{"macos", "Cmd", "/", ":"};
inline constexpr PlatformProfile kLinuxProfile{"linux", "Ctrl", "/", ":"};

}  // namespace halyx
