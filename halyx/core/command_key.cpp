/*
 * Builds and splits the text keys of plugin commands: a fixed prefix, the plugin, a bar and the
 * command.
 */
#include "halyx/core/command_key.hpp"

namespace halyx {

std::string plugin_command_key(std::string_view plugin, std::string_view command) {
  std::string key(kPluginKeyPrefix);
  key += plugin;
  key += '|';
  key += command;
  return key;
}

std::optional<PluginCommand> parse_plugin_command_key(std::string_view key) {
  if (key.substr(0, kPluginKeyPrefix.size()) != kPluginKeyPrefix) return std::nullopt;
  const std::string_view rest = key.substr(kPluginKeyPrefix.size());
  const auto bar = rest.find('|');
  // Without a bar the whole rest is the plugin and the command is empty.
  if (bar == std::string_view::npos) return PluginCommand{rest, {}};
  const std::string_view after = rest.substr(bar + 1);
  // A second bar ends the command: "a|b|c" after the prefix gives a and b.
  return PluginCommand{rest.substr(0, bar), after.substr(0, after.find('|'))};
}

}  // namespace halyx
