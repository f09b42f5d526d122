// Application-wide actions on GTK: visibility, appearance, task bar presence and data stores.
#include <cassert>
#include <filesystem>

#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {

void GtkRuntime::set_application_visible(bool visible) {
  assert(is_main_thread());
  for (auto& [_, host] : windows_) {
    if (visible) gtk_widget_show(host->window.get());
    else gtk_widget_hide(host->window.get());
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

std::string GtkRuntime::data_store_folder() const {
  return std::string(g_get_user_data_dir()) + "/" + options_.application_id + "/data-stores";
}

std::string GtkRuntime::data_store_path(const std::array<std::uint8_t, 16>& id) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (auto b : id) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return data_store_folder() + "/" + hex;
}

std::vector<std::array<std::uint8_t, 16>> GtkRuntime::data_store_identifiers() {
  std::vector<std::array<std::uint8_t, 16>> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(data_store_folder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 32 || !entry.is_directory(ec)) continue;
    std::array<std::uint8_t, 16> id{};
    bool ok = true;
    for (std::size_t i = 0; i < 16 && ok; ++i) {
      const int hi = g_ascii_xdigit_value(name[2 * i]);
      const int lo = g_ascii_xdigit_value(name[2 * i + 1]);
      ok = hi >= 0 && lo >= 0;
      id[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    if (ok) out.push_back(id);
  }
  return out;
}

void GtkRuntime::remove_data_store(const std::array<std::uint8_t, 16>& id, std::function<void(Status)> done) {
  assert(is_main_thread());
  const std::string path = data_store_path(id);
  std::error_code ec;
  // A store in use by a live web view, or one that does not exist, cannot be removed.
  const bool in_use = std::any_of(contexts_.begin(), contexts_.end(),
                                  [&](const auto& kv) { return kv.first.rfind("persistent:" + path + "|", 0) == 0; });
  if (in_use || !std::filesystem::is_directory(path, ec)) {
    done(fail("runtime error: failed to remove data store"));
    return;
  }
  // The store is its folder (WebKit keeps all of a persistent store's data under its base folders);
  // it is not in use, so removing the folder removes the store.
  std::filesystem::remove_all(path, ec);
  done(ec ? fail("runtime error: failed to remove data store") : Status{});
}

}  // namespace halyx::platform::gtk
