// Application-wide actions on GTK: visibility, appearance and task bar presence.
#include <cassert>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {

void GtkRuntime::set_application_visible(bool visible) {
  assert(is_main_thread());
  // Showing undoes hiding: it shows the windows that hiding hid, not windows never shown.
  for (auto& [_, host] : windows_) {
    GtkWidget* w = host->window.get();
    if (!visible && gtk_widget_get_visible(w)) {
      host->hidden_with_application = true;
      gtk_widget_hide(w);
    } else if (visible && host->hidden_with_application) {
      host->hidden_with_application = false;
      gtk_widget_show(w);
    }
  }
}

void GtkRuntime::set_application_theme(std::optional<config::Theme> theme) {
  assert(is_main_thread());
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  if (theme) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", *theme == config::Theme::Dark ? TRUE : FALSE, nullptr);
  } else {
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  }
}

void GtkRuntime::set_dock_visible(bool visible) {
  assert(is_main_thread());
  // Linux desktops have no Dock: the application's presence there is its windows' task bar entries.
  GtkWindow* focused = nullptr;
  for (auto& [_, host] : windows_) {
    if (!focused && gtk_window_is_active(GTK_WINDOW(host->window.get()))) focused = GTK_WINDOW(host->window.get());
  }
  for (auto& [_, host] : windows_) gtk_window_set_skip_taskbar_hint(GTK_WINDOW(host->window.get()), visible ? FALSE : TRUE);
  if (focused) gtk_window_present(focused);
}

}  // namespace halyx::platform::gtk
