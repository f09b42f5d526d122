// Application-wide actions on GTK: visibility, appearance and task bar presence.
#include <algorithm>
#include <cassert>
#include <charconv>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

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
  forced_theme_ = theme;
  if (theme) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", *theme == config::Theme::Dark ? TRUE : FALSE, nullptr);
  } else {
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  }
  appearance_changed();
}

namespace {

// The portal's color-scheme value, however many variants wrap it.
std::optional<config::ColorScheme> color_scheme_of(GVariant* value) {
  GVariant* v = g_variant_ref(value);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<config::ColorScheme> out;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) {
    const guint32 n = g_variant_get_uint32(v);
    if (n <= 2) out = static_cast<config::ColorScheme>(n);
  }
  g_variant_unref(v);
  return out;
}

}  // namespace

config::Appearance GtkRuntime::appearance() const {
  config::Appearance a;
  a.forced = forced_theme_;
  a.desktop = portal_scheme_;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    gboolean dark = FALSE;
    gchar* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &name, nullptr);
    GCharPtr<gchar> held(name);
    a.toolkit_prefers_dark = dark;
    a.toolkit_theme = name ? name : "";
  }
  return a;
}

void GtkRuntime::appearance_changed() {
  const config::Theme now = config::effective_theme(appearance());
  if (now == reported_theme_) return;
  reported_theme_ = now;
  WindowEvent e{WindowEvent::Kind::ThemeChanged};
  e.dark = now == config::Theme::Dark;
  for (auto& [_, host] : windows_) report_window_event(host->window.get(), e);
}

void GtkRuntime::on_settings_changed(GtkSettings*, GParamSpec*, GtkRuntime* rt) { rt->appearance_changed(); }

void GtkRuntime::on_portal_signal(GDBusProxy*, gchar*, gchar* signal, GVariant* parameters, GtkRuntime* rt) {
  if (g_strcmp0(signal, "SettingChanged") != 0 || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  if (g_strcmp0(space, "org.freedesktop.appearance") == 0 && g_strcmp0(key, "color-scheme") == 0) {
    rt->portal_scheme_ = color_scheme_of(value);
    rt->appearance_changed();
  }
  g_variant_unref(value);
}

void GtkRuntime::watch_appearance() {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    connect<&GtkRuntime::on_settings_changed>(settings, "notify::gtk-application-prefer-dark-theme", this);
    connect<&GtkRuntime::on_settings_changed>(settings, "notify::gtk-theme-name", this);
  }
  if (GdkScreen* screen = gdk_screen_get_default()) connect<&GtkRuntime::on_resolution>(screen, "notify::resolution", this);
  reported_theme_ = config::effective_theme(appearance());
}

namespace {
// The session bus is found on a thread of GIO's: without one in the environment, finding it runs a
// helper program, which GLib does on the asking thread even for its asynchronous calls (measured at
// some 5 ms for the bus and 5 more for a proxy made by bus type, on the test machine), while the
// first page is loading.
struct SessionBus {
  GObjectPtr<GDBusConnection> bus;
};
}  // namespace

void GtkRuntime::connect_session() {
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer self) {
        auto* rt = static_cast<GtkRuntime*>(self);
        auto* found = static_cast<SessionBus*>(g_task_get_task_data(G_TASK(result)));
        // The session bus, for the launcher entry; without one (no desktop session) it shows nothing,
        // and the toolkit's theme decides.
        if (!found->bus) return;
        rt->session_bus_ = std::move(found->bus);
        rt->publish_launcher_entry();
        rt->watch_portal();
      },
      this);
  g_task_set_task_data(task, new SessionBus, [](gpointer data) { delete static_cast<SessionBus*>(data); });
  g_task_run_in_thread(task, [](GTask* self, gpointer, gpointer data, GCancellable*) {
    GError* raw = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    GErrorPtr error(raw);
    if (bus) static_cast<SessionBus*>(data)->bus = GObjectPtr<GDBusConnection>::adopt(bus);
    g_task_return_boolean(self, bus != nullptr);  // the answer is the task's data, read on the main thread
  });
  g_object_unref(task);
}

void GtkRuntime::watch_portal() {
  // Where the settings portal runs, the desktop's colour scheme decides (read once, then followed).
  // The proxy is made here, on the main thread, whose loop then gets its signals.
  g_dbus_proxy_new(
      session_bus_.get(), G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, nullptr, "org.freedesktop.portal.Desktop",
      "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", nullptr,
      [](GObject*, GAsyncResult* result, gpointer self) {
        auto* rt = static_cast<GtkRuntime*>(self);
        GError* raw = nullptr;
        GDBusProxy* proxy = g_dbus_proxy_new_finish(result, &raw);
        GErrorPtr error(raw);
        if (!proxy) return;  // no portal: the toolkit's theme decides
        rt->portal_ = GObjectPtr<GDBusProxy>::adopt(proxy);
        connect<&GtkRuntime::on_portal_signal>(proxy, "g-signal", rt);
        g_dbus_proxy_call(
            proxy, "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_DBUS_CALL_FLAGS_NONE,
            2000, nullptr,
            [](GObject* source, GAsyncResult* res, gpointer data) {
              GError* e = nullptr;
              GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), res, &e);
              GErrorPtr err(e);
              if (!reply) return;  // no portal, or no such setting
              auto* runtime = static_cast<GtkRuntime*>(data);
              // The reply is a tuple holding the value.
              GVariant* value = g_variant_get_child_value(reply, 0);
              runtime->portal_scheme_ = color_scheme_of(value);
              g_variant_unref(value);
              g_variant_unref(reply);
              runtime->appearance_changed();
            },
            rt);
      },
      this);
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

void GtkRuntime::set_badge(std::optional<std::string> text) {
  assert(is_main_thread());
  // The launcher entry shows a count only: a badge text that is a whole number is shown, any other
  // text removes the badge (a platform limit; docs/architecture.md).
  launcher_.count.reset();
  if (text) {
    std::int64_t n = 0;
    const char* end = text->data() + text->size();
    if (auto [p, ec] = std::from_chars(text->data(), end, n); ec == std::errc() && p == end && !text->empty()) {
      launcher_.count = n;
    }
  }
  publish_launcher_entry();
}

void GtkRuntime::set_progress(std::optional<std::uint64_t> progress, std::optional<std::string> status) {
  assert(is_main_thread());
  if (progress) {
    launcher_.progress = static_cast<double>(std::min<std::uint64_t>(*progress, 100)) / 100.0;
    launcher_.progress_visible = true;
  }
  if (status) launcher_.progress_visible = *status != "none";
  publish_launcher_entry();
}

void GtkRuntime::publish_launcher_entry() {
  // Docks and task bars match the entry by its desktop file, which is named after the program (as
  // the windows' class is).
  const char* program = g_get_prgname();
  if (!session_bus_ || !program) return;  // published once the bus is there
  const std::string app_uri = std::string("application://") + program + ".desktop";
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(launcher_.count.value_or(0)));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(launcher_.count.has_value()));
  g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(launcher_.progress));
  g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(launcher_.progress_visible));
  g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(launcher_.urgent));
  g_dbus_connection_emit_signal(session_bus_.get(), nullptr, "/com/canonical/unity/launcherentry/halyx",
                                "com.canonical.Unity.LauncherEntry", "Update",
                                g_variant_new("(sa{sv})", app_uri.c_str(), &properties), nullptr);
}

void GtkRuntime::clear_attention(GtkWidget* window) {
  // A request for the user's attention ends when the window gets the focus.
  if (gtk_window_get_urgency_hint(GTK_WINDOW(window))) gtk_window_set_urgency_hint(GTK_WINDOW(window), FALSE);
  if (launcher_.urgent) {
    launcher_.urgent = false;
    publish_launcher_entry();
  }
}

}  // namespace halyx::platform::gtk
