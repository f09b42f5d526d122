// Prints every command a page can call as JSON, read off the command tables themselves: for each, the
// plugin, the command, its arguments (key, type as the page API names it, whether it may be left out),
// what it answers on success and the error texts it may answer itself, the permission that allows it, and whether the product's access table admits it for the product's
// own pages (local, in the main window). The command reference (docs/commands.md) is generated from
// this output and checked against it, so it cannot drift from the tables.
#include <algorithm>
#include <boost/json.hpp>
#include <iostream>

#include "halyx/bridge/routing.hpp"
#include "halyx/plugins/builtin.hpp"
#include "quorvane/app_context.hpp"
#include "quorvane/build_config.hpp"

namespace bj = boost::json;

int main() {
  const halyx::Context context = quorvane::generate_context();
  std::vector<std::unique_ptr<halyx::Plugin>> plugins = halyx::builtin_plugins();
  plugins.push_back(halyx::channel_plugin());
  bj::array commands;
  for (const auto& plugin : plugins) {
    for (const halyx::CommandSpec& spec : plugin->commands().specs()) {
      const std::string key = "plugin:" + plugin->name() + "|" + spec.name;
      bj::array args;
      for (const halyx::ArgSpec& a : spec.args) {
        args.push_back(bj::object{{"key", a.key}, {"type", a.type}, {"optional", a.optional}});
      }
      std::string hyphenated = spec.name;
      std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
      const auto manifest = context.access_table.catalogue.find("core:" + plugin->name());
      const bool has_permission =
          manifest != context.access_table.catalogue.end() && manifest->second.permissions.count("allow-" + hyphenated);
      // As the router decides it: a command the table does not check is admitted from every page.
      const bool admitted =
          !halyx::bridge::checked_by_access_table(key, true, context.access_table) ||
          context.access_table.resolve(key, "main", "main", halyx::acl::Origin{true, quorvane::kWebAddress}).has_value();
      commands.push_back(bj::object{
          {"plugin", plugin->name()},
          {"command", spec.name},
          {"key", key},
          {"args", std::move(args)},
          {"result", spec.result},
          {"errors", bj::value_from(spec.errors)},
          {"readsOwnArguments", spec.raw},
          {"checked", halyx::bridge::checked_by_access_table(key, true, context.access_table)},
          {"permission", has_permission ? bj::value("core:" + plugin->name() + ":allow-" + hyphenated) : bj::value(nullptr)},
          {"admittedByProduct", admitted},
      });
    }
  }
  std::cout << bj::serialize(bj::object{{"commands", std::move(commands)}}) << "\n";
  return 0;
}
