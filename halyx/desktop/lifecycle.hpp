#pragma once
#include "halyx/app/manager.hpp"

namespace halyx::desktop {

// Turns what the native side reports into the application's lifecycle: the setup step at launch,
// closing windows, and the exit request once the last window is gone.
class Lifecycle final : public platform::EventHandler {
 public:
  using SetupStep = std::function<void()>;
  Lifecycle(AppHandle app, SetupStep setup) : app_(std::move(app)), setup_(std::move(setup)) {}

  void on_ready() override;
  bool on_close_requested(const std::string& label) override;
  void on_destroyed(const std::string& label) override;
  void on_window_event(const std::string& label, const platform::WindowEvent& event) override;
  void on_menu_event(const std::string& item_id) override;
  void on_drag_event(const std::string& webview_label, const platform::DragEvent& event) override;

 private:
  AppHandle app_;
  SetupStep setup_;
};

}  // namespace halyx::desktop
