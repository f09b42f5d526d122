#pragma once
// The application's services, as the plugins reach them: the compiled-in context, the windows, the
// event bus, the resource tables, managed state, the main thread and the task pool. Made once at
// start-up and alive for the rest of the run. The machinery below the plugins (routing, transports,
// the event bus, the lifecycle) receives only the single services it uses.
#include "halyx/bridge/channel.hpp"
#include "halyx/bridge/channel_queue.hpp"
#include "halyx/config/context.hpp"
#include "halyx/services/event_bus.hpp"
#include "halyx/services/installed_menus.hpp"
#include "halyx/services/main_thread.hpp"
#include "halyx/services/menu_events.hpp"
#include "halyx/services/menus.hpp"
#include "halyx/services/resources.hpp"
#include "halyx/services/state.hpp"
#include "halyx/services/task_pool.hpp"
#include "halyx/services/window_factory.hpp"
#include "halyx/services/window_registry.hpp"

namespace halyx {

class Services {
 public:
  explicit Services(Context context)
      : context_(std::move(context)),
        events_(windows_, main_),
        window_factory_(context_, windows_, events_, main_),
        menus_(main_) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const Context& context() const { return context_; }
  const config::AppConfig& config() const { return context_.config; }
  WindowRegistry& windows() { return windows_; }
  EventBus& events() { return events_; }
  MainThread& main() { return main_; }
  WindowFactory& window_factory() { return window_factory_; }
  // Native objects held for pages, application-wide.
  ResourceTable& app_resources() { return app_resources_; }
  MenuEventHandlers& menu_events() { return menu_events_; }
  bridge::ChannelDataQueue& channel_data() { return channel_data_; }
  // The channels that hear menu activations, by menu identifier.
  menu::ChannelRegistry<bridge::Channel>& menu_channels() { return menu_channels_; }
  // The application's menu bar and the windows' own menus.
  InstalledMenus& menus() { return menus_; }
  StateStore& state() { return state_; }

  // Runs `task` on the task pool.
  void spawn(std::function<void()> task) { tasks_.spawn(std::move(task)); }
  // Runs `task` on the task pool once every task spawned in order before it has run.
  void spawn_in_order(std::function<void()> task) { tasks_.spawn_in_order(std::move(task)); }

 private:
  const Context context_;  // read-only after start-up
  WindowRegistry windows_;
  MainThread main_;
  EventBus events_;
  WindowFactory window_factory_;
  ResourceTable app_resources_;
  MenuEventHandlers menu_events_;
  bridge::ChannelDataQueue channel_data_;
  menu::ChannelRegistry<bridge::Channel> menu_channels_;
  InstalledMenus menus_;
  StateStore state_;
  TaskPool tasks_;  // last: joined first, while everything its tasks use still exists
};

}  // namespace halyx
