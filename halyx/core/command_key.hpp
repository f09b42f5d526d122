#pragma once
// Command keys: "plugin:<plugin>|<command>" for a plugin's command; any other key names an
// application command. The one place that builds and reads the format.
#include <optional>
#include <string>
#include <string_view>

namespace halyx {

inline constexpr std::string_view kPluginKeyPrefix = "plugin:";

// "plugin:<plugin>|<command>"
std::string plugin_command_key(std::string_view plugin, std::string_view command);

struct PluginCommand {
  std::string_view plugin;   // up to the first "|" (the whole rest when there is none)
  std::string_view command;  // between the first and the second "|"; empty when there is no "|"
};

// The parts of a plugin command key, or nothing for an application command (no "plugin:" prefix).
std::optional<PluginCommand> parse_plugin_command_key(std::string_view key);

}  // namespace halyx
