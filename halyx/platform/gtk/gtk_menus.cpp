// Menus on GTK: each window's menu bar (above its content area, outside it), context menus, keyboard
// shortcuts, the list of open windows, and what the predefined items do.
#include <algorithm>
#include <cassert>
#include <string_view>

#include "halyx/core/menu_text.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {

using menu::ItemKind;
using menu::MenuSnapshot;
using menu::Predefined;

// What choosing one item does; owned by the item's "activate" connection.
struct MenuItemAction {
  GtkRuntime* runtime;
  std::string window;  // whose menu it is in
  std::string id;
  std::uint64_t serial = 0;
  ItemKind kind = ItemKind::MenuItem;
  std::optional<Predefined> predefined;
  std::optional<menu::AboutInfo> about;
};

struct WindowListAction {
  GtkRuntime* runtime;
  std::string window;
};

namespace {

// The freedesktop icon standing for each of the system's named images (the nearest in meaning).
constexpr std::pair<std::string_view, const char*> kThemedIcons[] = {
    {"Add", "list-add"}, {"Advanced", "preferences-other"}, {"Bluetooth", "bluetooth"},
    {"Bookmarks", "user-bookmarks"}, {"Caution", "dialog-warning"}, {"ColorPanel", "preferences-color"},
    {"ColumnView", "view-column"}, {"Computer", "computer"}, {"EnterFullScreen", "view-fullscreen"},
    {"Everyone", "system-users"}, {"ExitFullScreen", "view-restore"}, {"FlowView", "view-grid"},
    {"Folder", "folder"}, {"FolderBurnable", "media-optical"}, {"FolderSmart", "folder-saved-search"},
    {"FollowLinkFreestanding", "go-jump"}, {"FontPanel", "preferences-desktop-font"}, {"GoLeft", "go-previous"},
    {"GoRight", "go-next"}, {"Home", "go-home"}, {"IChatTheater", "video-display"}, {"IconView", "view-grid"},
    {"Info", "dialog-information"}, {"InvalidDataFreestanding", "dialog-error"}, {"LeftFacingTriangle", "pan-start"},
    {"ListView", "view-list"}, {"LockLocked", "changes-prevent"}, {"LockUnlocked", "changes-allow"},
    {"MenuMixedState", "list-remove"}, {"MenuOnState", "object-select"}, {"MobileMe", "network-server"},
    {"MultipleDocuments", "edit-copy"}, {"Network", "network-workgroup"}, {"Path", "folder-open"},
    {"PreferencesGeneral", "preferences-system"}, {"QuickLook", "edit-find"},
    {"RefreshFreestanding", "view-refresh"}, {"Refresh", "view-refresh"}, {"Remove", "list-remove"},
    {"RevealFreestanding", "edit-find"}, {"RightFacingTriangle", "pan-end"}, {"Share", "emblem-shared"},
    {"Slideshow", "media-playback-start"}, {"SmartBadge", "emblem-important"}, {"StatusAvailable", "user-available"},
    {"StatusNone", "user-offline"}, {"StatusPartiallyAvailable", "user-away"}, {"StatusUnavailable", "user-busy"},
    {"StopProgressFreestanding", "process-stop"}, {"StopProgress", "process-stop"}, {"TrashEmpty", "user-trash"},
    {"TrashFull", "user-trash-full"}, {"User", "avatar-default"}, {"UserAccounts", "system-users"},
    {"UserGroup", "system-users"}, {"UserGuest", "avatar-default"},
};

const char* themed_icon(std::string_view name) {
  for (const auto& [system, themed] : kThemedIcons)
    if (system == name) return themed;
  return nullptr;
}

// GDK's key for an accelerator's key name; 0 for none.
guint keyval_of(std::string_view key) {
  if (key.size() == 1) return gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(key[0])));
  if (key.size() >= 2 && key[0] == 'F' && g_ascii_isdigit(key[1])) {
    return GDK_KEY_F1 + static_cast<guint>(std::stoi(std::string(key.substr(1)))) - 1;
  }
  if (key.size() == 7 && key.rfind("Numpad", 0) == 0) return GDK_KEY_KP_0 + static_cast<guint>(key[6] - '0');
  static constexpr std::pair<std::string_view, guint> kNamed[] = {
      {"Backquote", GDK_KEY_grave}, {"Backslash", GDK_KEY_backslash}, {"BracketLeft", GDK_KEY_bracketleft},
      {"BracketRight", GDK_KEY_bracketright}, {"Comma", GDK_KEY_comma}, {"Equal", GDK_KEY_equal},
      {"Minus", GDK_KEY_minus}, {"Period", GDK_KEY_period}, {"Quote", GDK_KEY_apostrophe},
      {"Semicolon", GDK_KEY_semicolon}, {"Slash", GDK_KEY_slash}, {"Backspace", GDK_KEY_BackSpace},
      {"CapsLock", GDK_KEY_Caps_Lock}, {"Enter", GDK_KEY_Return}, {"Space", GDK_KEY_space}, {"Tab", GDK_KEY_Tab},
      {"Delete", GDK_KEY_Delete}, {"End", GDK_KEY_End}, {"Home", GDK_KEY_Home}, {"Insert", GDK_KEY_Insert},
      {"PageDown", GDK_KEY_Page_Down}, {"PageUp", GDK_KEY_Page_Up}, {"PrintScreen", GDK_KEY_Print},
      {"ScrollLock", GDK_KEY_Scroll_Lock}, {"ArrowDown", GDK_KEY_Down}, {"ArrowLeft", GDK_KEY_Left},
      {"ArrowRight", GDK_KEY_Right}, {"ArrowUp", GDK_KEY_Up}, {"Escape", GDK_KEY_Escape},
      {"NumLock", GDK_KEY_Num_Lock}, {"NumpadAdd", GDK_KEY_KP_Add}, {"NumpadSubtract", GDK_KEY_KP_Subtract},
      {"NumpadMultiply", GDK_KEY_KP_Multiply}, {"NumpadDivide", GDK_KEY_KP_Divide},
      {"NumpadDecimal", GDK_KEY_KP_Decimal}, {"NumpadEnter", GDK_KEY_KP_Enter},
      {"MediaPlayPause", GDK_KEY_AudioPlay}, {"AudioVolumeUp", GDK_KEY_AudioRaiseVolume},
      {"AudioVolumeDown", GDK_KEY_AudioLowerVolume},
  };
  for (const auto& [name, keyval] : kNamed)
    if (name == key) return keyval;
  return 0;
}

// The item's shortcut as GDK's key and modifiers: a predefined item's own (Control where macOS has
// Command), else the one it was given.
std::optional<std::pair<guint, GdkModifierType>> shortcut_of(const MenuSnapshot& item) {
  std::optional<std::string> text = item.predefined ? menu::builtin_shortcut(*item.predefined, false) : item.accelerator;
  if (!text) return std::nullopt;
  auto a = menu::parse_accelerator(*text, false);
  if (!a) return std::nullopt;  // refused when it was given
  const guint key = keyval_of(a->key);
  if (!key) return std::nullopt;
  int mods = 0;
  if (a->shift) mods |= GDK_SHIFT_MASK;
  if (a->control) mods |= GDK_CONTROL_MASK;
  if (a->alt) mods |= GDK_MOD1_MASK;
  if (a->super) mods |= GDK_SUPER_MASK;
  return std::pair{key, static_cast<GdkModifierType>(mods)};
}

GtkWidget* icon_image(const menu::ShownIcon& icon) {
  if (const auto* named = std::get_if<menu::NativeIcon>(&icon)) {
    const char* themed = themed_icon(named->name);
    return themed ? gtk_image_new_from_icon_name(themed, GTK_ICON_SIZE_MENU) : nullptr;
  }
  auto pixbuf = pixbuf_of(std::get<config::Image>(icon));
  if (!pixbuf) return nullptr;
  int size = 16;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &size, nullptr);
  auto scaled = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_scale_simple(pixbuf.get(), size, size, GDK_INTERP_BILINEAR));
  return gtk_image_new_from_pixbuf(scaled.get());
}

// Predefined items with nothing to act on here: other applications cannot be hidden, and the
// system fills no Services menu.
bool acts_here(Predefined kind) { return kind != Predefined::HideOthers && kind != Predefined::Services; }

constexpr const char* kWindowListItem = "halyx-window-list-item";

}  // namespace

int GtkRuntime::menu_bar_height(const WindowHost& host) {
  if (!host.bar_holder || !gtk_widget_get_visible(host.bar_holder.get())) return 0;
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(host.bar_holder.get(), &minimum, &natural);
  return natural;
}

GtkWidget* GtkRuntime::build_menu_item(const MenuSnapshot& s, const std::string& window_label, GtkAccelGroup* shortcuts) {
  if (s.predefined == Predefined::Separator) return gtk_separator_menu_item_new();
  const std::string text = menu::shown_text(s.text);
  GtkWidget* item = nullptr;
  GtkWidget* label = nullptr;
  if (s.kind == ItemKind::Check) {
    item = gtk_check_menu_item_new_with_label(text.c_str());
    // Set before the choice is connected: a change of state activates the item.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), s.checked ? TRUE : FALSE);
  } else if (GtkWidget* image = s.icon ? icon_image(*s.icon) : nullptr) {
    item = gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    label = gtk_accel_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    item = gtk_menu_item_new_with_label(text.c_str());
  }
  if (!label) label = gtk_bin_get_child(GTK_BIN(item));
  gtk_widget_set_sensitive(item, s.enabled && (!s.predefined || acts_here(*s.predefined)) ? TRUE : FALSE);

  if (s.kind == ItemKind::Submenu || s.predefined == Predefined::Services) {
    GtkWidget* submenu = gtk_menu_new();
    if (shortcuts) gtk_menu_set_accel_group(GTK_MENU(submenu), shortcuts);
    for (const auto& child : s.children) gtk_menu_shell_append(GTK_MENU_SHELL(submenu), build_menu_item(child, window_label, shortcuts));
    if (window_list_menu_ && *window_list_menu_ == s.serial) {
      connect<&GtkRuntime::on_window_list_shown>(submenu, "show", this);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    return item;
  }
  if (auto shortcut = shortcut_of(s)) {
    if (shortcuts) {
      gtk_widget_add_accelerator(item, "activate", shortcuts, shortcut->first, shortcut->second, GTK_ACCEL_VISIBLE);
      connect<&GtkRuntime::on_can_activate_accel>(item, "can-activate-accel", this);
    } else if (label && GTK_IS_ACCEL_LABEL(label)) {
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), shortcut->first, shortcut->second);  // shown only
    }
  }
  auto action = std::make_unique<MenuItemAction>(
      MenuItemAction{this, window_label, s.id, s.serial, s.kind, s.predefined, s.about});
  connect_owned<&GtkRuntime::on_menu_item_activate>(GTK_MENU_ITEM(item), "activate", std::move(action), G_CONNECT_AFTER);
  return item;
}

gboolean GtkRuntime::on_can_activate_accel(GtkWidget* item, guint, GtkRuntime*) {
  // GTK lets a menu item's shortcut act only while its menu bar is on screen, and the bar is hidden in
  // full screen (and may be hidden by the page): the shortcut acts whenever the item and the submenus
  // holding it can be chosen, whatever the bar shows.
  for (GtkWidget* w = item; w;) {
    if (!gtk_widget_get_sensitive(w)) return FALSE;
    GtkWidget* parent = gtk_widget_get_parent(w);
    w = parent && GTK_IS_MENU(parent) ? gtk_menu_get_attach_widget(GTK_MENU(parent)) : nullptr;
  }
  return TRUE;
}

void GtkRuntime::on_menu_item_activate(GtkMenuItem* item, MenuItemAction* action) {
  GtkRuntime* rt = action->runtime;
  if (action->predefined) {
    rt->perform_predefined(*action->predefined, action->window, action->about);
    return;
  }
  MenuActivation activation{action->id, action->serial, std::nullopt};
  if (action->kind == ItemKind::Check) activation.checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != FALSE;
  if (rt->handler_) rt->handler_->on_menu_event(activation);
}

void GtkRuntime::set_application_menu(std::optional<MenuSnapshot> menu) {
  assert(is_main_thread());
  app_menu_ = std::move(menu);
  for (auto& [_, host] : windows_) refresh_menu_bar(*host);
}

void GtkRuntime::set_window_menu(const std::string& label, std::optional<MenuSnapshot> menu) {
  WindowHost* host = window_host(label);
  if (!host) return;
  host->own_menu = std::move(menu);
  refresh_menu_bar(*host);
}

void GtkRuntime::set_window_list_menu(std::optional<std::uint64_t> serial) {
  assert(is_main_thread());
  if (window_list_menu_ == serial) return;
  window_list_menu_ = serial;
  for (auto& [_, host] : windows_) {
    host->menu_built = false;  // the submenu that lists the windows is another one now
    refresh_menu_bar(*host);
  }
}

void GtkRuntime::refresh_menu_bar(WindowHost& host, bool placed) {
  const std::optional<MenuSnapshot>& wanted = host.own_menu ? host.own_menu : app_menu_;
  if (host.menu_built && host.shown_menu == wanted) return;
  if (host.menu_bar && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(host.menu_bar.get()))) {
    // The user is in the bar's menus: the bar is rebuilt once they leave (a page changing its items
    // on a timer would otherwise close the menus under the user's hands).
    host.menu_built = false;
    return;
  }
  const int before = menu_bar_height(host);
  if (host.menu_bar) {
    gtk_widget_destroy(host.menu_bar.get());
    host.menu_bar.reset();
  }
  host.shown_menu = wanted;
  host.menu_built = true;
  if (wanted && !wanted->children.empty()) {
    GtkWidget* bar = gtk_menu_bar_new();
    for (const auto& child : wanted->children) {
      gtk_menu_shell_append(GTK_MENU_SHELL(bar), build_menu_item(child, host.label, host.shortcuts.get()));
    }
    host.menu_bar = GObjectPtr<GtkWidget>::ref(bar);
    connect<&GtkRuntime::on_menu_bar_left>(GTK_MENU_SHELL(bar), "deactivate", this);
    gtk_container_add(GTK_CONTAINER(host.bar_viewport.get()), bar);
    gtk_widget_show_all(bar);
  }
  update_menu_bar_visibility(host);
  const int after = menu_bar_height(host);
  if (after == before || !placed) return;  // a window being made is placed with its bar afterwards
  // The content area keeps its size: the window grows or shrinks by the bar (also one not shown
  // yet, whose size GTK reports as the one it will open with).
  apply_size_limits(host);
  GtkWindow* w = GTK_WINDOW(host.window.get());
  GdkWindow* gdk = gtk_widget_get_window(host.window.get());
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
  if (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED)) return;
  int width = 0, height = 0;
  gtk_window_get_size(w, &width, &height);
  gtk_window_resize(w, std::max(1, width), std::max(1, height - before + after));
}

void GtkRuntime::on_menu_bar_left(GtkMenuShell* bar, GtkRuntime* rt) {
  const WindowHost* host = rt->host_of(gtk_widget_get_toplevel(GTK_WIDGET(bar)));
  if (!host || host->menu_built) return;
  // After the signal: the bar is still handling it.
  rt->proxy_ref().post([rt, label = host->label] {
    if (WindowHost* h = rt->window_host(label); h && !h->menu_built) rt->refresh_menu_bar(*h);
  });
}

void GtkRuntime::update_menu_bar_visibility(WindowHost& host) {
  GdkWindow* gdk = gtk_widget_get_window(host.window.get());
  const bool fullscreen = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
  gtk_widget_set_visible(host.bar_holder.get(), host.menu_bar && !fullscreen ? TRUE : FALSE);
}

gboolean GtkRuntime::on_window_state(GtkWidget* window, GdkEventWindowState* event, GtkRuntime* rt) {
  constexpr int kSizedByState = GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_MAXIMIZED;
  if (!(event->changed_mask & kSizedByState)) return FALSE;
  WindowHost* host = rt->host_of(window);
  if (!host) return FALSE;
  if (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) {
    gtk_widget_set_visible(host->bar_holder.get(),
                           host->menu_bar && !(event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) ? TRUE : FALSE);
  }
  // A maximise or full screen asked for has come (the size limits stay lifted while the state holds).
  if (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) host->maximize_pending = false;
  if (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) host->fullscreen_pending = false;
  rt->apply_size_limits(*host);  // the limits are the content area's, the bar comes on top
  return FALSE;
}

gboolean GtkRuntime::on_key_press(GtkWidget* window, GdkEventKey* event, GtkRuntime* rt) {
  GtkWindow* w = GTK_WINDOW(window);
  // The focused web view sends the key to its page and hands it back when the page has not used it:
  // the engine dispatches it again, marked so that the web view passes it on instead of sending it
  // twice. Only then do the menu's shortcuts see it (a disabled window's do not).
  if (gtk_window_propagate_key_event(w, event)) return TRUE;
  const WindowHost* host = rt->host_of(window);
  if ((!host || host->enabled) && gtk_window_activate_key(w, event)) return TRUE;
  gtk_bindings_activate_event(G_OBJECT(window), event);
  // Handled here: GTK's own handler would run the shortcuts before the page sees the key.
  return TRUE;
}

void GtkRuntime::on_window_list_shown(GtkWidget* menu, GtkRuntime* rt) {
  // The open windows, listed afresh each time the menu opens.
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* c = children; c; c = c->next) {
    if (g_object_get_data(G_OBJECT(c->data), kWindowListItem)) gtk_widget_destroy(GTK_WIDGET(c->data));
  }
  g_list_free(children);
  bool first = true;
  for (auto& [label, host] : rt->windows_) {
    GtkWindow* w = GTK_WINDOW(host->window.get());
    // Hidden windows are left out; minimised ones are still visible to GTK and listed.
    if (!gtk_widget_get_visible(host->window.get())) continue;
    if (first) {
      GtkWidget* separator = gtk_separator_menu_item_new();
      g_object_set_data(G_OBJECT(separator), kWindowListItem, GINT_TO_POINTER(1));
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
      gtk_widget_show(separator);
      first = false;
    }
    const char* title = gtk_window_get_title(w);
    GtkWidget* item = gtk_check_menu_item_new_with_label(title && *title ? title : label.c_str());
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), gtk_window_is_active(w));
    g_object_set_data(G_OBJECT(item), kWindowListItem, GINT_TO_POINTER(1));
    connect_owned<&GtkRuntime::on_window_list_choice>(GTK_MENU_ITEM(item), "activate",
                                                      std::make_unique<WindowListAction>(WindowListAction{rt, label}),
                                                      G_CONNECT_AFTER);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    gtk_widget_show(item);
  }
}

void GtkRuntime::on_window_list_choice(GtkMenuItem*, WindowListAction* action) {
  if (WindowHost* host = action->runtime->window_host(action->window)) gtk_window_present(GTK_WINDOW(host->window.get()));
}

namespace {
struct GdkEventFree {
  void operator()(GdkEvent* e) const { gdk_event_free(e); }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventFree>;

// What a popup is shown for: the event being handled when it carries a pointer or keyboard (a click
// the page answered within its handler), else a button press of the seat's pointer made for it, at the
// time of the user's latest input (so that GTK takes a button released after it as the end of that
// input, not as a choice). GTK takes the seat's grab for the menu from it; without one the menu opens
// without a proper grab, and the grab GTK keeps inside the application is left behind when it goes.
GdkEventPtr popup_trigger(GdkWindow* window, GdkDevice* pointer, int x, int y, guint32 time) {
  GdkEventPtr current(gtk_get_current_event());
  if (current && gdk_event_get_device(current.get())) return current;
  GdkEventPtr press(gdk_event_new(GDK_BUTTON_PRESS));
  press->button.window = GDK_WINDOW(g_object_ref(window));
  press->button.send_event = TRUE;
  press->button.time = time;
  press->button.x = x;
  press->button.y = y;
  press->button.button = GDK_BUTTON_SECONDARY;
  gdk_event_set_device(press.get(), pointer);
  return press;
}

// The window a menu belongs to: its own for a menu bar, its attach widget's for a menu.
GtkWidget* menu_window(GtkWidget* shell) {
  for (int i = 0; i < 64 && shell && GTK_IS_MENU(shell); ++i) shell = gtk_menu_get_attach_widget(GTK_MENU(shell));
  return shell ? gtk_widget_get_toplevel(shell) : nullptr;
}
}  // namespace

void GtkRuntime::dismiss_menus(GtkWidget* window) {
  // A menu of this window that holds the grab (a popup, or a menu of its bar) is closed; another
  // window's menu, and a dialog's grab, stay.
  GtkWindowGroup* group = gtk_window_get_group(GTK_WINDOW(window));
  for (int i = 0; i < 64; ++i) {  // menus inside menus each hold a grab: the innermost goes first
    GtkWidget* grab = gtk_window_group_get_current_grab(group);
    if (!grab || !GTK_IS_MENU_SHELL(grab) || menu_window(grab) != window) break;
    gtk_menu_shell_cancel(GTK_MENU_SHELL(grab));
    if (gtk_window_group_get_current_grab(group) == grab) gtk_grab_remove(grab);
  }
  if (popup_ && gtk_widget_get_visible(popup_.get()) && menu_window(popup_.get()) == window) {
    gtk_menu_popdown(GTK_MENU(popup_.get()));
  }
}

bool GtkRuntime::popup_menu(const std::string& label, MenuSnapshot snapshot, std::optional<PositionValue> at) {
  WindowHost* host = window_host(label);
  if (!host) return false;
  // The popup it replaces goes first, with its grab.
  if (popup_) {
    gtk_menu_popdown(GTK_MENU(popup_.get()));
    gtk_widget_destroy(popup_.get());
    popup_.reset();
  }
  GtkWidget* content = host->content.get();
  GdkWindow* gdk = gtk_widget_get_window(content);
  GdkSeat* seat = gdk ? gdk_display_get_default_seat(gdk_window_get_display(gdk)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!gdk || !pointer) return true;  // not on the screen, or no pointer: nothing to show it in or with
  // A menu takes the whole seat while it is open: only the window the user is in may show one, so a
  // page in a window behind the others (or hidden, or minimised) cannot take the user's input.
  if (!gtk_window_is_active(GTK_WINDOW(host->window.get()))) return true;
  GtkWidget* menu = gtk_menu_new();
  popup_ = GObjectPtr<GtkWidget>::ref(menu);
  for (const auto& child : snapshot.children) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_menu_item(child, label, nullptr));
  }
  gtk_widget_show_all(menu);
  gtk_menu_attach_to_widget(GTK_MENU(menu), content, nullptr);
  // The content area's place in the window's surface (the menu bar sits above it).
  GtkAllocation area{};
  gtk_widget_get_allocation(content, &area);
  int px = 0, py = 0;
  gdk_window_get_device_position(gdk, pointer, &px, &py, nullptr);
  GdkRectangle rect{px, py, 1, 1};
  if (at) {
    const Scale scale = scale_of(content);
    rect.x = area.x + logical_bounded(at->x, at->physical, scale);
    rect.y = area.y + logical_bounded(at->y, at->physical, scale);
  }
  GdkEventPtr trigger = popup_trigger(gdk, pointer, px, py, last_event_time_);
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger.get());
  return true;
}

void GtkRuntime::perform_predefined(Predefined kind, const std::string& window_label,
                                    const std::optional<menu::AboutInfo>& about) {
  WindowHost* host = window_host(window_label);
  GtkWindow* w = host ? GTK_WINDOW(host->window.get()) : nullptr;
  const auto edit = [&](const char* command) {
    if (!host) return;
    // The focused web view of the window, else its first one.
    GtkWidget* focus = gtk_window_get_focus(w);
    WebKitWebView* view = focus && WEBKIT_IS_WEB_VIEW(focus) ? WEBKIT_WEB_VIEW(focus) : nullptr;
    if (!view) {
      auto views = webviews_in(window_label);
      if (!views.empty()) view = views.front()->webview.get();
    }
    if (view) webkit_web_view_execute_editing_command(view, command);
  };
  const auto state = [&]() -> GdkWindowState {
    GdkWindow* gdk = w ? gtk_widget_get_window(GTK_WIDGET(w)) : nullptr;
    return gdk ? gdk_window_get_state(gdk) : GdkWindowState{};
  };
  switch (kind) {
    case Predefined::Copy: edit(WEBKIT_EDITING_COMMAND_COPY); break;
    case Predefined::Cut: edit(WEBKIT_EDITING_COMMAND_CUT); break;
    case Predefined::Paste: edit(WEBKIT_EDITING_COMMAND_PASTE); break;
    case Predefined::SelectAll: edit(WEBKIT_EDITING_COMMAND_SELECT_ALL); break;
    case Predefined::Undo: edit(WEBKIT_EDITING_COMMAND_UNDO); break;
    case Predefined::Redo: edit(WEBKIT_EDITING_COMMAND_REDO); break;
    case Predefined::Minimize:
      if (w && host->minimizable) gtk_window_iconify(w);
      break;
    case Predefined::Maximize:
      if (w && host->maximizable && gtk_window_get_resizable(w)) {
        if (state() & GDK_WINDOW_STATE_MAXIMIZED) gtk_window_unmaximize(w);
        else gtk_window_maximize(w);
      }
      break;
    case Predefined::Fullscreen:
      if (!w) break;
      if (state() & GDK_WINDOW_STATE_FULLSCREEN) gtk_window_unfullscreen(w);
      else gtk_window_fullscreen(w);
      break;
    case Predefined::CloseWindow:
      // The close request, exactly as from the close button (a page may keep the window open).
      if (w && host->closable && gtk_widget_get_realized(GTK_WIDGET(w))) request_close(GTK_WIDGET(w));
      break;
    case Predefined::Hide:
      // The application's windows go out of the way; the user brings them back from the task bar.
      for (auto& [_, h] : windows_) gtk_window_iconify(GTK_WINDOW(h->window.get()));
      break;
    case Predefined::ShowAll:
    case Predefined::BringAllToFront:
      for (auto& [_, h] : windows_) {
        if (!gtk_widget_get_visible(h->window.get())) continue;
        gtk_window_deiconify(GTK_WINDOW(h->window.get()));
        gtk_window_present(GTK_WINDOW(h->window.get()));
      }
      // The window the user acted in stays in front.
      if (w) gtk_window_present(w);
      break;
    case Predefined::Quit: quit(); break;
    case Predefined::About: show_about(window_label, about); break;
    case Predefined::Separator:
    case Predefined::HideOthers:
    case Predefined::Services: break;
  }
}

void GtkRuntime::show_about(const std::string& window_label, const std::optional<menu::AboutInfo>& about) {
  if (about_dialog_) gtk_widget_destroy(about_dialog_.get());  // the newest choice shows its own record
  GtkWidget* dialog = gtk_about_dialog_new();
  about_dialog_ = GObjectPtr<GtkWidget>::ref(dialog);
  GtkAboutDialog* d = GTK_ABOUT_DIALOG(dialog);
  // Without a record the panel shows the application's own name and version.
  menu::AboutInfo info = about ? *about : menu::AboutInfo{};
  if (!about) {
    info.name = options_.application_name;
    info.version = options_.application_version;
  }
  const auto set = [](const std::optional<std::string>& v, auto setter, GtkAboutDialog* target) {
    if (v) setter(target, v->c_str());
  };
  // The name titles the panel's window, which the display server takes in one request.
  set(bounds::shown_text(info.name ? *info.name : options_.application_name), gtk_about_dialog_set_program_name, d);
  set(info.version ? info.version : info.short_version, gtk_about_dialog_set_version, d);
  set(info.comments, gtk_about_dialog_set_comments, d);
  set(info.copyright, gtk_about_dialog_set_copyright, d);
  set(info.license, gtk_about_dialog_set_license, d);
  set(info.website, gtk_about_dialog_set_website, d);
  set(info.website_label, gtk_about_dialog_set_website_label, d);
  if (info.authors) {
    std::vector<const char*> names;
    for (const auto& a : *info.authors) names.push_back(a.c_str());
    names.push_back(nullptr);
    gtk_about_dialog_set_authors(d, names.data());
  }
  if (info.credits) {
    const char* people[] = {info.credits->c_str(), nullptr};
    gtk_about_dialog_add_credit_section(d, "Credits", people);
  }
  WindowHost* host = window_host(window_label);
  GObjectPtr<GdkPixbuf> logo = info.icon ? pixbuf_of(*info.icon) : GObjectPtr<GdkPixbuf>{};
  if (!logo && host) logo = GObjectPtr<GdkPixbuf>::ref(gtk_window_get_icon(GTK_WINDOW(host->window.get())));
  if (logo) gtk_about_dialog_set_logo(d, logo.get());
  else gtk_about_dialog_set_logo_icon_name(d, nullptr);
  if (host) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(host->window.get()));
  // The panel opens its website link with the desktop's handler: only web addresses go there.
  g_signal_connect(dialog, "activate-link", G_CALLBACK(+[](GtkAboutDialog*, gchar* uri, gpointer) -> gboolean {
                     return g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://") ? FALSE : TRUE;
                   }), nullptr);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  connect<&GtkRuntime::on_about_gone>(dialog, "destroy", this);
  gtk_widget_show(dialog);
}

namespace {

// The label inside an item (directly, or beside its icon).
GtkLabel* label_in(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkLabel* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c && !found; c = c->next) found = label_in(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

std::vector<ShownMenuItem> shown_items(GtkWidget* shell, GtkWidget* window) {
  std::vector<ShownMenuItem> out;
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* c = children; c; c = c->next) {
    GtkWidget* widget = GTK_WIDGET(c->data);
    if (!GTK_IS_MENU_ITEM(widget)) continue;
    ShownMenuItem item;
    item.separator = GTK_IS_SEPARATOR_MENU_ITEM(widget);
    item.enabled = gtk_widget_get_sensitive(widget);
    if (GTK_IS_CHECK_MENU_ITEM(widget)) item.checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget));
    if (GtkLabel* label = label_in(widget)) {
      item.text = gtk_label_get_text(label);
      guint key = 0;
      GdkModifierType mods{};
      // A shortcut the item answers to (menu bars), else one it only shows (context menus).
      GList* closures = gtk_widget_list_accel_closures(widget);
      for (GList* node = closures; node && !key; node = node->next) {
        auto* closure = static_cast<GClosure*>(node->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        const auto same = +[](GtkAccelKey*, GClosure* candidate, gpointer wanted) -> gboolean { return candidate == wanted; };
        if (GtkAccelKey* k = group ? gtk_accel_group_find(group, same, closure) : nullptr) {
          key = k->accel_key;
          mods = k->accel_mods;
        }
      }
      g_list_free(closures);
      if (!key && GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &mods);
      if (key) item.shortcut = GCharPtr<char>(gtk_accelerator_get_label(key, mods)).get();
    }
    if (window && gtk_widget_translate_coordinates(widget, window, 0, 0, &item.x, &item.y)) {
      item.width = gtk_widget_get_allocated_width(widget);
      item.height = gtk_widget_get_allocated_height(widget);
    }
    if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
      item.submenu = true;
      item.children = shown_items(submenu, nullptr);
    }
    out.push_back(std::move(item));
  }
  g_list_free(children);
  return out;
}

}  // namespace

std::optional<std::vector<ShownMenuItem>> GtkRuntime::shown_menu_bar(const std::string& label) {
  WindowHost* host = window_host(label);
  if (!host || !host->menu_bar || !gtk_widget_get_visible(host->bar_holder.get())) return std::nullopt;
  return shown_items(host->menu_bar.get(), host->window.get());
}

std::optional<std::vector<ShownMenuItem>> GtkRuntime::shown_popup() {
  if (!popup_ || !gtk_widget_get_mapped(popup_.get())) return std::nullopt;
  return shown_items(popup_.get(), nullptr);
}

std::optional<std::pair<std::string, std::string>> GtkRuntime::shown_about() {
  if (!about_dialog_ || !gtk_widget_get_mapped(about_dialog_.get())) return std::nullopt;
  GtkAboutDialog* d = GTK_ABOUT_DIALOG(about_dialog_.get());
  const char* name = gtk_about_dialog_get_program_name(d);
  const char* version = gtk_about_dialog_get_version(d);
  return std::pair{std::string(name ? name : ""), std::string(version ? version : "")};
}

void GtkRuntime::on_about_gone(GtkWidget* dialog, GtkRuntime* rt) {
  if (rt->about_dialog_.get() == dialog) rt->about_dialog_.reset();
}

}  // namespace halyx::platform::gtk
