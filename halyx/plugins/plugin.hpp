#pragma once
// Plugins: a named command table behind the page bridge, optionally with a page script; the store of
// registered plugins; and the dispatcher that hands admitted calls to them.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "halyx/bridge/call.hpp"
#include "halyx/core/platform_profile.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {

class Services;

class Plugin {
 public:
  explicit Plugin(std::string name, CommandTable commands = {});
  virtual ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const std::string& name() const { return name_; }
  bool initialized() const { return initialized_; }

  // One-time setup with the plugin's configuration entry (JSON null when it has none). Runs at most
  // once in the plugin's life; later calls succeed without doing anything.
  Status initialize(Services& app, const boost::json::value& config);

  // Handles an admitted call: true when the plugin knows the command (it then owns the reply), false
  // when it does not. Nothing a handler throws escapes: it becomes the call's error reply.
  bool handle(Call& call) noexcept;

  // The script this plugin adds to every page (without the function scope it is wrapped in).
  virtual std::optional<platform::UserScript> page_script(const PlatformProfile&) const { return std::nullopt; }

  const CommandTable& commands() const { return commands_; }

 protected:
  virtual Status on_initialize(Services&, const boost::json::value&) { return {}; }

 private:
  std::string name_;
  CommandTable commands_;
  bool initialized_ = false;
};

// The registered plugins, in registration order, under one lock.
class PluginStore {
 public:
  // Appends `plugin`; a plugin already registered under the same name is removed first, so the
  // store keeps one entry per name, the newest at the end.
  void add(std::unique_ptr<Plugin> plugin);

  // Initialises `plugin` with its entry in `configs`, then adds it.
  Status register_plugin(Services& app, std::unique_ptr<Plugin> plugin, const boost::json::object& configs);

  // Initialises every plugin in order (those already initialised are left as they are).
  Status initialize_all(Services& app, const boost::json::object& configs);

  std::vector<std::string> names() const;
  // The plugin registered under `name`; the store's lock is not held while the caller uses it.
  std::shared_ptr<Plugin> find(std::string_view name) const;
  // Each plugin's page script, in registration order.
  std::vector<platform::UserScript> page_scripts(const PlatformProfile& profile) const;

 private:
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<Plugin>> plugins_;
};

// "failed to initialize plugin `name`: error"
std::string plugin_init_error(const std::string& name, const std::string& error);

// The application's own commands (keys without "plugin:"): true when the handler knows the command
// and then owns the reply.
using AppCommandHandler = std::function<bool(Call&)>;

// Hands admitted calls to the plugin that owns them, or to the application's own handler, with the
// application's services. A command body runs without the store's lock held.
class CommandDispatcher final : public bridge::Dispatcher {
 public:
  CommandDispatcher(const PluginStore& plugins, Services& app, AppCommandHandler app_commands)
      : plugins_(plugins), app_(app), app_commands_(std::move(app_commands)) {}

  Found dispatch_plugin(std::string_view plugin, bridge::Call& call) override;
  bool dispatch_app(bridge::Call& call) override;

 private:
  const PluginStore& plugins_;
  Services& app_;
  AppCommandHandler app_commands_;
};

}  // namespace halyx
