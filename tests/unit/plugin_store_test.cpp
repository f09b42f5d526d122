/*
 * Checks how PluginStore orders, initialises and reports plugins. The first test looks at names
 * alone, using the built-in plugins; the others register a CountingPlugin, which records how often
 * it was initialised and with what configuration, against a fresh Services. Registration picks the
 * configuration entry carrying the plugin's name and initialises the plugin at once.
 */
#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include "halyx/services/services.hpp"
#include "halyx/plugins/builtin.hpp"

namespace {

// Counts through a pointer into the test because the plugin itself is moved into the store. With
// `ok` false it fails after counting and recording, so a failed attempt still shows in the count.
class CountingPlugin : public halyx::Plugin {
 public:
  CountingPlugin(std::string name, int* inits, bool ok = true) : Plugin(std::move(name)), inits_(inits), ok_(ok) {}
  boost::json::value seen;

 protected:
  halyx::Status on_initialize(halyx::Services&, const boost::json::value& config) override {
    ++*inits_;
    seen = config;
    if (!ok_) return halyx::fail("no database");
    return {};
  }

 private:
  int* inits_;
  bool ok_;
};

// A fresh set of services for one test.
std::unique_ptr<halyx::Services> test_app() { return std::make_unique<halyx::Services>(halyx::Context{}); }

}  // namespace

TEST(PluginStore, BuiltinsRegisterInOrderAndAReRegisteredNameMovesToTheEnd) {
  halyx::PluginStore store;
  for (auto& p : halyx::builtin_plugins()) store.add(std::move(p));
  store.add(halyx::channel_plugin());
  EXPECT_EQ(store.names(), (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources",
                                                     "image", "menu", "__HALYX_CHANNEL__"}));
  int inits = 0;
  // A second plugin named `window` replaces the built-in one and goes last; the order of the
  // others is unchanged.
  store.add(std::make_unique<CountingPlugin>("window", &inits));
  EXPECT_EQ(store.names(), (std::vector<std::string>{"path", "event", "webview", "app", "resources", "image", "menu",
                                                     "__HALYX_CHANNEL__", "window"}));
}

TEST(PluginStore, InitialisesOnceWithItsConfigurationEntry) {
  auto services = test_app();
  halyx::Services& app = *services;
  halyx::PluginStore store;
  int inits = 0;
  auto plugin = std::make_unique<CountingPlugin>("fs", &inits);
  // Taken before ownership moves to the store; it stays usable only while the store keeps the
  // plugin.
  auto* raw = plugin.get();
  boost::json::object configs{{"fs", {{"scope", "x"}}}};
  ASSERT_TRUE(store.register_plugin(app, std::move(plugin), configs));
  EXPECT_EQ(raw->seen.at("scope"), "x");
  // register_plugin has already initialised `fs`, so this pass must skip it and the count stays at
  // 1.
  ASSERT_TRUE(store.initialize_all(app, configs));
  EXPECT_EQ(inits, 1);

  int other = 0;
  auto second = std::make_unique<CountingPlugin>("shell", &other);
  auto* second_raw = second.get();
  ASSERT_TRUE(store.register_plugin(app, std::move(second), configs));
  EXPECT_TRUE(second_raw->seen.is_null());  // no entry: JSON null
}

TEST(PluginStore, InitialisationFailureNamesThePlugin) {
  auto services = test_app();
  halyx::Services& app = *services;
  halyx::PluginStore store;
  int inits = 0;
  auto st = store.register_plugin(app, std::make_unique<CountingPlugin>("db", &inits, false), {});
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error(), "failed to initialize plugin `db`: no database");
  // The plugin that failed to initialise is not kept under its name.
  EXPECT_TRUE(store.names().empty());
}
