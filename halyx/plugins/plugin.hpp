#pragma once
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "halyx/core/platform_profile.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx {

class AppHandle;
struct Call;
class CommandTable;

// A named plugin behind the page bridge: its command table, and optionally a page script.
class Plugin {
 public:
  explicit Plugin(std::string name);
  Plugin(std::string name, CommandTable commands);
  virtual ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const std::string& name() const { return name_; }
  bool initialized() const { return initialized_; }

  // One-time setup with the plugin's configuration entry (JSON null when it has none). Runs at most
  // once in the plugin's life; later calls succeed without doing anything.
  Status initialize(const AppHandle& app, const boost::json::value& config);

  // Handles an admitted call: true when the plugin knows the command (it then owns the reply), false
  // when it does not. Nothing a handler throws escapes: it becomes the call's error reply.
  bool handle(Call& call) noexcept;

  // The script this plugin adds to every page (without the function scope it is wrapped in).
  virtual std::optional<platform::UserScript> page_script(const PlatformProfile&) const { return std::nullopt; }

  const CommandTable& commands() const { return *commands_; }

 protected:
  virtual Status on_initialize(const AppHandle&, const boost::json::value&) { return {}; }

 private:
  std::string name_;
  std::unique_ptr<CommandTable> commands_;
  bool initialized_ = false;
};

// The registered plugins, in registration order, under one lock.
class PluginStore {
 public:
  // Appends `plugin`; a plugin already registered under the same name is removed first, so the
  // store keeps one entry per name, the newest at the end.
  void add(std::unique_ptr<Plugin> plugin);

  // Initialises `plugin` with its entry in `configs`, then adds it.
  Status register_plugin(const AppHandle& app, std::unique_ptr<Plugin> plugin, const boost::json::object& configs);

  // Initialises every plugin in order (those already initialised are left as they are).
  Status initialize_all(const AppHandle& app, const boost::json::object& configs);

  std::vector<std::string> names() const;

  // Runs `fn(plugins)` under the store's lock.
  template <class F>
  auto with_plugins(F&& fn) const {
    std::lock_guard lock(mu_);
    return fn(plugins_);
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
};

// "failed to initialize plugin `name`: error"
std::string plugin_init_error(const std::string& name, const std::string& error);

}  // namespace halyx
