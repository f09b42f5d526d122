// The built-in command tables and the permission catalogue describe the same commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "halyx/config/access_table.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"

namespace {

// Catalogue commands no built-in table declares, each with where it is handled instead.
const std::map<std::string, std::string>& handled_elsewhere() {
  static const std::map<std::string, std::string> reasons = [] {
    std::map<std::string, std::string> r{
        {"app|register_listener", "the catalogue lists it; calls fail as unknown commands"},
        {"app|remove_listener", "the catalogue lists it; calls fail as unknown commands"},
        {"window|activity_name", "not implemented by the window plugin; calls fail as unknown commands"},
        {"window|scene_identifier", "not implemented by the window plugin; calls fail as unknown commands"},
        {"window|set_overlay_icon", "no command of the window plugin; calls fail as unknown commands"},
        {"webview|internal_toggle_devtools", "not implemented by the webview plugin; calls fail as unknown commands"},
    };
    // Plugins the application does not register: their calls fail as an unknown plugin.
    const auto catalogue = halyx::acl::core_catalogue();
    for (const char* manifest : {"core:tray", "log"}) {
      for (const auto& [id, p] : catalogue.at(manifest).permissions) {
        const std::string plugin = std::string(manifest).rfind("core:", 0) == 0 ? std::string(manifest).substr(5) : manifest;
        for (const auto& c : p.commands_allow) r[plugin + "|" + c] = "no such plugin is registered";
      }
    }
    return r;
  }();
  return reasons;
}

}  // namespace

TEST(CommandCatalogue, EveryBuiltInCommandHasItsPermissionsAndEveryPermissionItsCommand) {
  const auto catalogue = halyx::acl::core_catalogue();
  std::set<std::string> declared;
  for (const auto& plugin : halyx::builtin_plugins()) {
    for (const auto& command : plugin->commands().names()) {
      const std::string key = plugin->name() + "|" + command;
      declared.insert(key);
      auto manifest = catalogue.find("core:" + plugin->name());
      ASSERT_NE(manifest, catalogue.end()) << plugin->name();
      std::string hyphenated = command;
      std::replace(hyphenated.begin(), hyphenated.end(), '_', '-');
      EXPECT_TRUE(manifest->second.permissions.count("allow-" + hyphenated)) << key;
      EXPECT_TRUE(manifest->second.permissions.count("deny-" + hyphenated)) << key;
    }
  }
  for (const auto& [manifest_key, manifest] : catalogue) {
    if (manifest_key == "core") continue;
    const std::string plugin = manifest_key.rfind("core:", 0) == 0 ? manifest_key.substr(5) : manifest_key;
    for (const auto& [id, p] : manifest.permissions) {
      for (const auto& command : p.commands_allow) {
        const std::string key = plugin + "|" + command;
        EXPECT_TRUE(declared.count(key) || handled_elsewhere().count(key))
            << key << " is in the catalogue but no table declares it";
      }
    }
  }
  // A documented exception that a table now declares is stale.
  for (const auto& [key, reason] : handled_elsewhere()) EXPECT_FALSE(declared.count(key)) << key << ": " << reason;
}

// What the page API and the command reference are made from: each command's arguments as the page
// passes them, derived from the body's parameters.
TEST(CommandCatalogue, ArgumentsAreDescribedFromTheBodiesParameters) {
  std::map<std::string, const halyx::CommandSpec*> specs;
  const auto plugins = halyx::builtin_plugins();
  for (const auto& plugin : plugins) {
    for (const auto& spec : plugin->commands().specs()) specs[plugin->name() + "|" + spec.name] = &spec;
  }
  using A = halyx::ArgSpec;
  const auto same = [](const std::vector<A>& got, const std::vector<A>& want) {
    return std::equal(got.begin(), got.end(), want.begin(), want.end(), [](const A& a, const A& b) {
      return a.key == b.key && a.type == b.type && a.optional == b.optional;
    });
  };
  const std::vector<std::pair<std::string, std::vector<A>>> cases = {
      {"window|set_size", {{"label", "string", true}, {"value", "Size", false}}},
      {"window|set_min_size", {{"label", "string", true}, {"value", "Size", true}}},
      {"event|listen", {{"event", "string", false}, {"target", "EventTarget", false}, {"handler", "number", false}}},
      {"path|join", {{"paths", "string[]", false}}},
      {"window|inner_size", {{"label", "string", true}}},
  };
  for (const auto& [key, want] : cases) {
    ASSERT_TRUE(specs.count(key)) << key;
    EXPECT_TRUE(same(specs[key]->args, want)) << key;
    EXPECT_FALSE(specs[key]->raw) << key;
  }
  // A command that reads its own arguments lists none.
  ASSERT_TRUE(specs.count("webview|create_webview"));
  EXPECT_TRUE(specs["webview|create_webview"]->raw);
  EXPECT_TRUE(specs["webview|create_webview"]->args.empty());
  for (const auto& [key, spec] : specs) {
    for (const auto& a : spec->args) EXPECT_FALSE(a.key.empty() || a.type.empty()) << key;
  }
}

// Every command declares what it answers (whether a failing command answers a text its table declares
// is checked end to end); getters made by the tables' helpers take the type of the field they read.
TEST(CommandCatalogue, ResultsAndErrorTextsAreDeclared) {
  std::map<std::string, const halyx::CommandSpec*> specs;
  const auto plugins = halyx::builtin_plugins();
  for (const auto& plugin : plugins) {
    for (const auto& spec : plugin->commands().specs()) {
      specs[plugin->name() + "|" + spec.name] = &spec;
      EXPECT_FALSE(spec.result.empty()) << plugin->name() << "|" << spec.name << " declares no result";
      for (const auto& e : spec.errors) EXPECT_FALSE(e.empty()) << spec.name;
    }
  }
  const std::vector<std::pair<std::string, std::string>> results = {
      {"window|inner_size", "PhysicalSize"}, {"window|outer_position", "PhysicalPosition"},
      {"window|is_fullscreen", "boolean"},   {"window|scale_factor", "number"},
      {"window|title", "string"},
  };
  for (const auto& [key, type] : results) {
    ASSERT_TRUE(specs.count(key)) << key;
    EXPECT_EQ(specs[key]->result, type) << key;
  }
}

// A raw value is taken out of the payload when its key is read: a table that would read a key twice
// (the second read would see nothing) or declare a command twice is refused when it is made.
TEST(CommandCatalogue, ATableThatNamesACommandOrReadsAKeyTwiceIsRefused) {
  using halyx::Call;
  using halyx::CommandTable;
  using halyx::Outcome;
  const auto body = [](const Call&, boost::json::value v, boost::json::value) -> Outcome { return v; };
  const auto one = [](const Call&, boost::json::value v) -> Outcome { return v; };
  const std::pair<std::function<CommandTable()>, std::string> cases[] = {
      {[&] { return CommandTable({halyx::command("twice", {"value", "value"}, body)}); },
       "command `twice` reads key `value` twice"},
      {[&] { return CommandTable({halyx::command("echo", {"value"}, one), halyx::command("echo", {"other"}, one)}); },
       "command `echo` is declared twice"},
  };
  for (const auto& [make, text] : cases) {
    try {
      make();
      ADD_FAILURE() << "accepted: " << text;
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  }
  EXPECT_NO_THROW(CommandTable({halyx::command("pair", {"value", "other"}, body)}));
}
