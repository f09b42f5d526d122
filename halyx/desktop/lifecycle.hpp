#pragma once
#include <functional>
#include <string>

#include "halyx/bridge/channel.hpp"
#include "halyx/bridge/channel_queue.hpp"
#include "halyx/platform/platform.hpp"
#include "halyx/services/event_bus.hpp"
#include "halyx/services/installed_menus.hpp"
#include "halyx/services/menu_events.hpp"
#include "halyx/services/menus.hpp"
#include "halyx/services/window_registry.hpp"

namespace halyx::desktop {

// Turns what the native side reports into the application's lifecycle: the setup step at launch,
// window events for pages, closing windows, and the exit request once the last window is gone.
class Lifecycle final : public platform::EventHandler {
 public:
  using SetupStep = std::function<void()>;
  // Asks the event loop to end with status 0 (main thread).
  using RequestExit = std::function<void()>;

  // `web_address`: the product's address; its pages are local (and get the camera when they ask).
  Lifecycle(EventBus& events, WindowRegistry& windows, MenuEventHandlers& menu_events, InstalledMenus& menus,
            bridge::ChannelDataQueue& channel_data, menu::ChannelRegistry<bridge::Channel>& menu_channels,
            RequestExit request_exit, SetupStep setup, std::string web_address)
      : events_(events), windows_(windows), menu_events_(menu_events), menus_(menus), channel_data_(channel_data),
        menu_channels_(menu_channels),
        request_exit_(std::move(request_exit)), setup_(std::move(setup)), web_address_(std::move(web_address)) {}

  void on_ready() override;
  bool on_close_requested(const std::string& label) override;
  void on_destroyed(const std::string& label) override;
  void on_page_committed(const std::string& webview_label) override;
  void on_window_event(const std::string& label, const platform::WindowEvent& event) override;
  void on_menu_event(const platform::MenuActivation& activation) override;
  void on_drag_event(const std::string& webview_label, const platform::DragEvent& event) override;
  bool media_capture_allowed(const std::string& webview_label, const std::string& page_url) override;

 private:
  EventBus& events_;
  WindowRegistry& windows_;
  MenuEventHandlers& menu_events_;
  InstalledMenus& menus_;
  bridge::ChannelDataQueue& channel_data_;
  menu::ChannelRegistry<bridge::Channel>& menu_channels_;
  RequestExit request_exit_;
  SetupStep setup_;
  std::string web_address_;
};

}  // namespace halyx::desktop
