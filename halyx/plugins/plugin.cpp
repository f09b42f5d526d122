/*
 * Routes a page's command to a named plugin and keeps the set of plugins it can reach. A plugin
 * call enters through dispatch_plugin, which finds the plugin under the store's lock, lets go of
 * the lock, and leaves handle to look up and run the command. Setup goes through register_plugin,
 * which initialises before storing, or initialize_all, which walks what is already stored. The
 * initialized_ flag lets both be used on one plugin without a second setup.
 */
#include "halyx/plugins/plugin.hpp"

#include <algorithm>

namespace halyx {

Plugin::Plugin(std::string name, CommandTable commands) : name_(std::move(name)), commands_(std::move(commands)) {}

Plugin::~Plugin() = default;

bool Plugin::handle(Call& call) noexcept {
  const CommandSpec* spec = commands_.find(call.command);
  if (!spec) return false;
  try {
    spec->run(call);
  } catch (const std::exception& e) {
    call.reply->resolve(bridge::Reply::err_text(e.what()));
  } catch (...) {
    call.reply->resolve(bridge::Reply::err_text("command " + call.command + " failed"));
  }
  return true;
}

Status Plugin::initialize(Services& app, const boost::json::value& config) {
  if (initialized_) return {};
  // A failure leaves initialized_ false, so a later call runs on_initialize again.
  if (auto st = on_initialize(app, config); !st) return st;
  initialized_ = true;
  return {};
}

std::string plugin_init_error(const std::string& name, const std::string& error) {
  return "failed to initialize plugin `" + name + "`: " + error;
}

namespace {
const boost::json::value& entry_of(const boost::json::object& configs, const std::string& name) {
  // Static, so the reference returned for a missing entry stays valid after the call.
  static const boost::json::value null;
  const auto* v = configs.if_contains(name);
  return v ? *v : null;
}
}  // namespace

void PluginStore::add(std::unique_ptr<Plugin> plugin) {
  std::lock_guard lock(mu_);
  std::erase_if(plugins_, [&](const auto& p) { return p->name() == plugin->name(); });
  plugins_.push_back(std::move(plugin));
}

Status PluginStore::register_plugin(Services& app, std::unique_ptr<Plugin> plugin, const boost::json::object& configs) {
  // Runs before add, so a failed plugin is never stored and one already registered under its name
  // stays.
  if (auto st = plugin->initialize(app, entry_of(configs, plugin->name())); !st) {
    return fail(plugin_init_error(plugin->name(), st.error()));
  }
  add(std::move(plugin));
  return {};
}

Status PluginStore::initialize_all(Services& app, const boost::json::object& configs) {
  // Held across on_initialize: that hook must not call back into this store, as the mutex is not
  // recursive.
  std::lock_guard lock(mu_);
  for (auto& p : plugins_) {
    if (auto st = p->initialize(app, entry_of(configs, p->name())); !st) {
      return fail(plugin_init_error(p->name(), st.error()));
    }
  }
  return {};
}

std::vector<std::string> PluginStore::names() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& p : plugins_) out.push_back(p->name());
  return out;
}

std::shared_ptr<Plugin> PluginStore::find(std::string_view name) const {
  std::lock_guard lock(mu_);
  for (const auto& p : plugins_)
    if (p->name() == name) return p;
  return nullptr;
}

std::vector<platform::UserScript> PluginStore::page_scripts(const PlatformProfile& profile) const {
  std::lock_guard lock(mu_);
  std::vector<platform::UserScript> out;
  for (const auto& p : plugins_)
    if (auto script = p->page_script(profile)) out.push_back(std::move(*script));
  return out;
}

bridge::Dispatcher::Found CommandDispatcher::dispatch_plugin(std::string_view name, bridge::Call& call) {
  // This shared_ptr keeps the plugin alive while its command runs, even if add replaces it
  // meanwhile.
  std::shared_ptr<Plugin> plugin = plugins_.find(name);
  if (!plugin) return Found::NoPlugin;
  Call c{std::move(call), app_};
  return plugin->handle(c) ? Found::Handled : Found::NoCommand;
}

bool CommandDispatcher::dispatch_app(bridge::Call& call) {
  if (!app_commands_) return false;
  Call c{std::move(call), app_};
  return app_commands_(c);
}

}  // namespace halyx
