#pragma once
// The GTK 3 + WebKitGTK backend of the platform layer. Include only from this folder.
//
// Files by concept: gtk_runtime.cpp (the loop, exit, window close and destruction), gtk_windows.cpp
// (toplevels: geometry, flags, window events), gtk_webviews.cpp (web views: settings, scripts,
// script evaluation), gtk_web_contexts.cpp (web contexts and website data stores), gtk_schemes.cpp
// (custom schemes and the "ipc" message channel), gtk_drop.cpp (file drops), gtk_app.cpp
// (application-wide state), gtk_backend.cpp (what the portable core asks of a backend).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <climits>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "halyx/config/appearance.hpp"
#include "halyx/config/window_geometry.hpp"
#include "halyx/core/bounds.hpp"
#include "halyx/core/load_failure.hpp"
#include "halyx/core/reload_backoff.hpp"
#include "halyx/platform/gtk/gobject_ptr.hpp"
#include "halyx/platform/platform.hpp"

namespace halyx::platform::gtk {

class GtkProxy;
struct PendingRequest;
struct PrintJob;
struct FileChoice;
struct MenuItemAction;
struct WindowListAction;
struct StoreRemoval;

// Pixels for GDK (nothing for an image without them).
GObjectPtr<GdkPixbuf> pixbuf_of(const config::Image& image);

// Whether web views made now are open to automation (the environment asks for it).
bool automation_requested();

// Where the application's own page in place of a product page that could not be loaded is shown: an
// address of no origin, so that nothing on it is the product's.
inline constexpr std::string_view kFailurePageUri = "about:blank";

// The native objects of one web view, and what is held for its pages.
struct WebviewHost {
  WebviewHost();
  ~WebviewHost();
  // Unique in the run: a label can be used again once its web view is gone, this cannot.
  std::uint64_t serial = 0;
  std::string label;
  std::string window_label;  // the window that holds it
  GObjectPtr<WebKitWebView> webview;
  // Scripts asked for before the web view's first page committed; absent once it has.
  std::optional<std::vector<std::string>> pending_scripts = std::vector<std::string>{};
  // Scheme requests that will never be answered (a wrong invoke key) stay open until the next document
  // commits, at most kMaxParkedRequests of them.
  std::vector<GObjectPtr<WebKitURISchemeRequest>> parked_requests;
  std::size_t released_over_limit = 0;
  std::size_t released_with_document = 0;
  // Documents committed in the web view, and its scheme requests in arrival order: those whose body
  // has been read wait here for the earlier ones.
  std::uint64_t commits = 0;
  std::uint64_t next_arrival = 0, next_delivery = 0;
  std::map<std::uint64_t, std::unique_ptr<PendingRequest>> ready;
  // The key of the web context the web view uses (see GtkRuntime::web_context).
  std::string context_key;
  // Where it sits in its window's content area (logical pixels).
  config::WebviewLayout layout;
  // Its print dialog and its file input's dialog while they are open (at most one each).
  GObjectPtr<GtkWidget> print_dialog, file_dialog;
  // The kind of file input the page's last click activated, told by the bridge's own script just
  // before the engine asks for files: the next request is for a folder while this is set.
  bool folder_input = false;
  // When a content process that ended is reloaded.
  ReloadBackoff backoff;
  // The address it was made to load, and that of the document it shows now (set when a document
  // commits; the engine's current address is the one being loaded while a navigation is pending).
  std::string initial_uri, committed_uri;
  // A page of the product's address that could not be loaded: the application's own page shows in
  // its place (`failure_page_loading` until it commits) and the address is tried again, after a pause
  // (`retry_timer`) or when the network comes back. Any other navigation ends the retries.
  std::string retry_uri;
  RetryPauses retry_pauses;
  guint retry_timer = 0;
  bool failure_page_loading = false;
  bool retry_in_flight = false;
  std::uint64_t load_starts = 0;  // loads started in the web view
};

// The native objects of one window: the toplevel, and the layer that holds its web views.
struct WindowHost {
  std::string label;
  GObjectPtr<GtkWidget> window;
  // The toplevel's child: an overlay whose main child (an empty box) carries the size a fixed-size
  // window keeps; every web view is placed over it by its WebviewHost's rule.
  GObjectPtr<GtkWidget> content;
  GObjectPtr<GtkWidget> filler;
  // What the window manager is told the window allows, and whether it takes input.
  bool maximizable = true, minimizable = true, closable = true, enabled = true;
  // Asked to float above normal windows (GDK does not report the window manager's answer).
  bool always_on_top = false;
  // Asked to maximise or go full screen and not there yet: the size limits are lifted until then and
  // while the window is in such a state (a Wayland compositor ends a client whose surface is not the
  // size the state gives). The serials tell the latest request of each kind.
  bool maximize_pending = false, fullscreen_pending = false;
  unsigned maximize_serial = 0, fullscreen_serial = 0;
  // Wayland: the frame from which the next state request may go to the compositor (see request_state).
  gint64 state_quiet_from = 0;
  // The pointer over the window, and the background colour's style.
  std::string cursor = "default";
  bool cursor_visible = true, ignore_cursor_events = false;
  // The style that paints the window's background colour (from the record or a command), and
  // whether the window is transparent (its default background is clear).
  GObjectPtr<GtkCssProvider> background;
  bool transparent = false;
  // The size limits in logical pixels (nothing: none on that side).
  std::optional<std::pair<int, int>> min_size, max_size;
  // Hidden by hiding the application (and shown again by showing it).
  bool hidden_with_application = false;
  // Asked to open centred: its frame is centred once the window manager has framed it.
  bool centre_when_mapped = false;
  // The last size and position reported, so that only changes are.
  int width = -1, height = -1, x = INT32_MIN, y = INT32_MIN;
  // The toplevel holds `layout`: the menu bar's holder above `content`. The holder (a scroller without
  // scroll bars) lets the window be narrower than its menu bar. The bar shows the window's own menu,
  // else the application's; `shown_menu` is what it was built from, and the keyboard shortcuts of its
  // items live in `shortcuts`.
  GObjectPtr<GtkWidget> layout, bar_holder, bar_viewport, menu_bar;
  GObjectPtr<GtkAccelGroup> shortcuts;
  std::optional<menu::MenuSnapshot> own_menu, shown_menu;
  // Whether the bar shows `shown_menu` as it should be now: false forces a rebuild (the submenu that
  // lists the windows, which snapshots do not carry, changed; or a rebuild waits for the user to
  // leave the bar's menus).
  bool menu_built = false;
};

inline constexpr std::size_t kMaxParkedRequests = 64;

// How a window's pixels relate. GDK draws each of its logical pixels as `device` x `device` device
// pixels (its whole-number scale); the engine draws each of a page's points as `text` of GDK's logical
// pixels (the desktop's text scaling, from its DPI setting, which the engine applies to pages as a
// zoom while the page's devicePixelRatio stays the whole number). Pages give and hear physical values
// in device pixels and logical ones in their own points: the window's scale factor is the product.
struct Scale {
  int device = 1;
  double text = 1;
  double factor() const { return device * text; }
};
// The desktop's text scaling: GDK's font resolution over the usual 96 dots an inch.
double text_scale();
Scale scale_of(GtkWidget* widget);

// Where X has a window, in device pixels: its origin, and its frame (the window manager's where it
// has one). Nothing when the window is not on X or X could not tell.
struct DeviceGeometry {
  int x = 0, y = 0;
  config::Rect frame;
};
std::optional<DeviceGeometry> x11_device_geometry(GdkWindow* window);

// GDK's logical pixels (what GTK takes) of a length a page gives in either unit, rounded once. X keeps
// 16 bits of a coordinate or size: larger values would be refused by the display server, which ends a
// GTK program.
int logical_bounded(double value, bool physical, Scale scale);

// The largest side of a window, in device pixels. On Wayland the toolkit draws the whole surface into one
// image of four bytes a pixel, which it cannot create past 2 GiB (the page then never draws again); 16384
// device pixels a side keeps any window within that, at any scale, on every display server.
inline constexpr int kMaxWindowDeviceSide = 16384;
// That bound in GDK's logical pixels at this scale, less `taken` (the menu bar above the content).
int max_window_side(int scale, int taken = 0);

class GtkRuntime final : public Runtime {
 public:
  static Result<std::unique_ptr<GtkRuntime>> create(const RuntimeOptions& options);
  ~GtkRuntime() override;

  std::shared_ptr<Proxy> proxy() override;
  int run(EventHandler& handler) override;
  void request_exit(int code) override;
  void quit() override;
  Status create_window(const WindowRequest& request) override;
  void destroy_window(const std::string& label) override;
  void register_scheme(const std::string& scheme, SchemeHandler handler) override;
  void set_message_handler(MessageHandler handler) override;
  bool evaluate_script(const std::string& webview_label, const std::string& script) override;
  std::optional<WindowState> window_state(const std::string& label) override;
  std::vector<MonitorInfo> monitors() override;
  std::optional<MonitorInfo> primary_monitor() override;
  std::optional<MonitorInfo> window_monitor(const std::string& label) override;
  std::optional<MonitorInfo> monitor_at(double x, double y) override;
  std::pair<double, double> cursor_position() override;
  std::optional<WebviewBounds> webview_bounds(const std::string& webview_label) override;
  void set_webview_zoom(const std::string& webview_label, double zoom) override;
  void set_webview_position(const std::string& webview_label, const PositionValue& position) override;
  void set_webview_size(const std::string& webview_label, const SizeValue& size) override;
  void set_webview_auto_resize(const std::string& webview_label, bool on) override;
  void set_webview_background(const std::string& webview_label, const std::optional<config::Color>& color) override;
  void webview_action(const std::string& webview_label, WebviewAction action) override;
  void reparent_webview(const std::string& webview_label, const std::string& window_label) override;
  void set_window_maximized(const std::string& label, bool maximized) override;
  void set_window_title(const std::string& label, const std::string& title) override;
  void set_window_size(const std::string& label, const SizeValue& size) override;
  void set_window_position(const std::string& label, const PositionValue& position) override;
  void set_window_size_limit(const std::string& label, bool maximum, const std::optional<SizeValue>& size) override;
  void set_window_flag(const std::string& label, WindowFlag flag, bool on) override;
  void set_window_size_constraints(const std::string& label, const SizeConstraints& constraints) override;
  void window_action(const std::string& label, WindowAction action) override;
  void set_window_icon(const std::string& label, const config::Image& icon) override;
  void request_window_attention(const std::string& label, bool critical) override;
  void set_window_enabled(const std::string& label, bool enabled) override;
  void set_cursor_position(const std::string& label, const PositionValue& position) override;
  void set_window_cursor(const std::string& label, const std::string& css_name) override;
  void set_cursor_visible(const std::string& label, bool visible) override;
  void set_ignore_cursor_events(const std::string& label, bool ignore) override;
  void set_window_background(const std::string& label, const std::optional<config::Color>& color) override;
  void begin_window_drag(const std::string& label, std::optional<int> edge) override;
  ParkedRequests parked_requests(const std::string& webview_label) override;
  void set_application_visible(bool visible) override;
  void set_application_theme(std::optional<config::Theme> theme) override;
  void set_dock_visible(bool visible) override;
  void set_badge(std::optional<std::string> text) override;
  void set_progress(std::optional<std::uint64_t> progress, std::optional<std::string> status) override;
  std::vector<std::array<std::uint8_t, 16>> data_store_identifiers() override;
  void remove_data_store(const std::array<std::uint8_t, 16>& id, std::function<void(Status)> done) override;

  // The label of the web view (set when it is created), or empty.
  static std::string label_of(WebKitWebView* webview);
  WebviewHost* webview_host(const std::string& label);
  // The web view's host, when it is still the one that had this serial.
  WebviewHost* webview_host(const std::string& label, std::uint64_t serial);
  void park(GObjectPtr<WebKitURISchemeRequest> request);
  // Ends a parked request with an error, so the engine lets it go.
  static void release_parked(WebKitURISchemeRequest* request);
  GtkProxy& proxy_ref() { return *proxy_; }
  void report_drag(const std::string& label, const DragEvent& event);
  void report_window_event(GtkWidget* window, const WindowEvent& event);
  // The window got the focus: a request for the user's attention ends.
  void clear_attention(GtkWidget* window);
  // The window's inner size and position (logical) as GTK configured it; changes are reported.
  void report_geometry(GtkWidget* window, int width, int height, int x, int y);

 private:
  explicit GtkRuntime(const RuntimeOptions& options);

  // ---- gtk_web_contexts.cpp ----
  // The web context of a web view with these settings: shared with its like for the default store or
  // one rooted in a data folder (each with or without a proxy); a private (incognito) web view's own,
  // held by that web view alone.
  Result<GObjectPtr<WebKitWebContext>> web_context(const config::WindowConfig& config);
  static std::string context_key(const config::WindowConfig& config, const std::string& data_dir);
  // The folder of a web view's persistent store ("" for the default one), or why it is refused.
  Result<std::string> data_dir_of(const config::WindowConfig& config) const;
  // The application's own data folder: the default store, and the only place other stores may be.
  std::string app_data_folder() const;
  // Where the persistent store of a data store identifier lives.
  std::string data_store_folder() const;
  std::string data_store_path(const std::array<std::uint8_t, 16>& id) const;
  bool data_store_in_use(const std::string& path) const;
  void clear_next_session(std::unique_ptr<StoreRemoval> removal);
  void finish_store_removal(std::unique_ptr<StoreRemoval> removal);
  void prepare_context(WebKitWebContext* ctx);

  // ---- gtk_webviews.cpp ----
  // A web view for the record, with the bridge's plumbing and the request's scripts.
  Result<GObjectPtr<WebKitWebView>> make_webview(const config::WindowConfig& config, const WebviewContent& content,
                                                 std::uint64_t serial);
  // Where a web view sits in its window's content area (the overlay asks at every allocation).
  static gboolean on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* out, GtkRuntime* self);
  // The size of the content area of the web view's window, in logical pixels.
  std::pair<int, int> content_size(const WebviewHost& host);
  // Changes the web view's rectangle (logical pixels; the scale is given); it keeps that place in its
  // window from now on (as fractions of the content area with auto-resize).
  void place_webview(const std::string& webview_label, const std::function<void(config::Rect&, Scale scale)>& change);
  // Removes a destroyed web view's records; its references go once GTK is done with it.
  void forget_webview(const std::string& label);
  // The print dialog for a web view's page, without blocking the loop.
  void print(WebviewHost& host);
  static void on_print_response(GtkDialog* dialog, gint response, PrintJob* job);
  static void on_print_dialog_gone(GtkWidget* dialog, PrintJob* job);
  // The web views of a window.
  std::vector<WebviewHost*> webviews_in(const std::string& window_label);
  // The bridge's own plumbing: the ipc message channel, held scripts, its label.
  void attach_bridge(WebKitWebView* webview, WebKitUserContentManager* ucm, const std::string& label,
                     std::uint64_t serial);
  static void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, GtkRuntime* self);
  // While a record enables it, files dragged onto the web view are reported instead of dropped.
  void intercept_file_drops(WebKitWebView* webview, const std::string& label);

  // ---- gtk_page_behaviours.cpp ----
  // What the application answers when the web view asks.
  void attach_page_behaviours(WebKitWebView* webview);
  static gboolean on_decide_policy(WebKitWebView* webview, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   GtkRuntime* self);
  static GtkWidget* on_create(WebKitWebView* webview, WebKitNavigationAction* action, GtkRuntime* self);
  static gboolean on_script_dialog(WebKitWebView* webview, WebKitScriptDialog* dialog, GtkRuntime* self);
  static gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request, GtkRuntime* self);
  static gboolean on_engine_print(WebKitWebView* webview, WebKitPrintOperation* operation, GtkRuntime* self);
  static gboolean on_authenticate(WebKitWebView* webview, WebKitAuthenticationRequest* request, GtkRuntime* self);
  static gboolean on_show_notification(WebKitWebView* webview, WebKitNotification* notification, GtkRuntime* self);
  static gboolean on_context_menu(WebKitWebView* webview, WebKitContextMenu* menu, GdkEvent* event,
                                  WebKitHitTestResult* hit, GtkRuntime* self);
  static gboolean on_run_file_chooser(WebKitWebView* webview, WebKitFileChooserRequest* request, GtkRuntime* self);
  static void on_file_choice(GtkDialog* dialog, gint response, FileChoice* choice);
  static void on_file_dialog_gone(GtkWidget* dialog, FileChoice* choice);
  static void on_web_process_terminated(WebKitWebView* webview, WebKitWebProcessTerminationReason reason,
                                        GtkRuntime* self);
  void reload_after_crash(WebviewHost& host);
  // A product page that could not be loaded: the application's own page, and the next attempt.
  static gboolean on_load_failed(WebKitWebView* webview, WebKitLoadEvent event, gchar* failing_uri, GError* error,
                                 GtkRuntime* self);
  static gboolean on_load_failed_with_tls_errors(WebKitWebView* webview, gchar* failing_uri, GTlsCertificate* certificate,
                                                 GTlsCertificateFlags errors, GtkRuntime* self);
  static void on_network_changed(GNetworkMonitor* monitor, gboolean available, GtkRuntime* self);
  void show_load_failure(WebviewHost& host, LoadFailure failure, std::string uri);
  void retry_load(WebviewHost& host);
  static void end_retries(WebviewHost& host);
  gulong network_handler_ = 0;
  static void on_download_started(WebKitWebContext* context, WebKitDownload* download, GtkRuntime* self);
  // Lets an automation client (WebKitWebDriver) drive the web views of this context.
  void allow_automation(WebKitWebContext* context);
  static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, GtkRuntime* self);
  static WebKitWebView* on_automation_web_view(WebKitAutomationSession* session, GtkRuntime* self);
  static void on_automation_close(WebKitWebView* webview, GtkRuntime* self);
  // The one context open to automation, held for the run (a private web view's own ends with it).
  GObjectPtr<WebKitWebContext> automation_context_;

  // ---- gtk_windows.cpp ----
  // A toplevel for the record, placed and flagged as it says, not yet shown.
  // Fills the host's window, content and background.
  void make_window(WindowHost& host, const config::WindowConfig& config, GtkWindow* parent, const config::Image& icon);
  // Puts a web view into a window's content area (filling it).
  void attach_webview(WindowHost& window, WebviewHost& webview);
  // The background every web view of the window shows behind its page (nothing: the default).
  void apply_window_background(WindowHost& host, const GdkRGBA* color);
  void connect_window_events(GtkWidget* window);
  // Moves the window so that its frame (title bar and borders included) is centred in the work area
  // of its monitor.
  void centre_frame(WindowHost& host);
  static gboolean on_map_event(GtkWidget* window, GdkEvent* event, GtkRuntime* self);

  // ---- gtk_menus.cpp ----
 public:
  void set_application_menu(std::optional<menu::MenuSnapshot> menu) override;
  void set_window_menu(const std::string& label, std::optional<menu::MenuSnapshot> menu) override;
  void set_window_list_menu(std::optional<std::uint64_t> serial) override;
  bool popup_menu(const std::string& label, menu::MenuSnapshot menu, std::optional<PositionValue> at) override;
  std::optional<std::vector<ShownMenuItem>> shown_menu_bar(const std::string& label) override;
  std::optional<std::vector<ShownMenuItem>> shown_popup() override;
  std::optional<std::pair<std::string, std::string>> shown_about() override;
  // The height the window's menu bar takes above its content area (logical pixels; 0 without one).
  static int menu_bar_height(const WindowHost& host);

 private:
  // Makes the menu bar show what it should (the window's menu, else the application's), keeping the
  // content area's size (`placed`: false while the window is being made, which places it afterwards).
  void refresh_menu_bar(WindowHost& host, bool placed = true);
  // The bar is hidden while the window is full screen.
  void update_menu_bar_visibility(WindowHost& host);
  static gboolean on_window_state(GtkWidget* window, GdkEventWindowState* event, GtkRuntime* self);
  static void on_menu_bar_left(GtkMenuShell* bar, GtkRuntime* self);
  // A native item for the snapshot; its shortcut goes into `shortcuts` (shown only, without one).
  GtkWidget* build_menu_item(const menu::MenuSnapshot& item, const std::string& window_label, GtkAccelGroup* shortcuts);
  static void on_menu_item_activate(GtkMenuItem* item, MenuItemAction* action);
  static gboolean on_can_activate_accel(GtkWidget* item, guint signal_id, GtkRuntime* rt);
  // Closes the menus open in the window's group (their grabs with them), so that a close request
  // reaches the window.
  void dismiss_menus(GtkWidget* window);
  static void on_gdk_event(GdkEvent* event, gpointer runtime);
  // Asks a realized window to close as its close button does (the page may keep it open).
  void request_close(GtkWidget* window);
  guint32 last_event_time_ = GDK_CURRENT_TIME;
  static void on_window_list_shown(GtkWidget* menu, GtkRuntime* self);
  static void on_window_list_choice(GtkMenuItem* item, WindowListAction* action);
  // Pages hear a key first; what they leave goes to the menu's shortcuts.
  static gboolean on_key_press(GtkWidget* window, GdkEventKey* event, GtkRuntime* self);
  // What a predefined item does, on the window whose menu it is in.
  void perform_predefined(menu::Predefined kind, const std::string& window_label,
                          const std::optional<menu::AboutInfo>& about);
  void show_about(const std::string& window_label, const std::optional<menu::AboutInfo>& about);
  static void on_about_gone(GtkWidget* dialog, GtkRuntime* self);
  std::optional<menu::MenuSnapshot> app_menu_;
  std::optional<std::uint64_t> window_list_menu_;
  GObjectPtr<GtkWidget> popup_, about_dialog_;

  // ---- gtk_app.cpp: the appearance in effect ----
  config::Appearance appearance() const;
  // Reports "theme changed" to every window when the appearance in effect changed.
  void appearance_changed();
  // At creation: the toolkit's settings (which the first window reads anyway).
  void watch_appearance();
  // After the ready event, once the first page is on its way: the session bus (found off the main
  // thread) for the launcher entry, then the desktop's colour scheme through the settings portal.
  void connect_session();
  void watch_portal();
  static void on_settings_changed(GtkSettings* settings, GParamSpec* pspec, GtkRuntime* self);
  // The desktop's text scaling changed: every window's scale factor with it.
  static void on_resolution(GdkScreen* screen, GParamSpec* pspec, GtkRuntime* self);
  static void on_portal_signal(GDBusProxy* proxy, gchar* sender, gchar* signal, GVariant* parameters, GtkRuntime* self);
  std::optional<config::Theme> forced_theme_;
  std::optional<config::ColorScheme> portal_scheme_;
  config::Theme reported_theme_ = config::Theme::Light;
  GObjectPtr<GDBusProxy> portal_;
  // The application's launcher entry (the interface docks and task bars read, keyed by the desktop
  // entry): what it shows, published on the session bus at every change and once the bus is there.
  struct LauncherEntry {
    std::optional<std::int64_t> count;
    double progress = 0;
    bool progress_visible = false;
    bool urgent = false;
  } launcher_;
  GObjectPtr<GDBusConnection> session_bus_;
  void publish_launcher_entry();

  // ---- gtk_window_commands.cpp ----
  WindowHost* window_host(const std::string& label);
  void apply_size_limits(WindowHost& host);
  // Maximises, restores, or enters or leaves full screen, as asked by a command.
  enum class StateRequest { Maximize, Unmaximize, Fullscreen, Unfullscreen };
  void request_state(WindowHost& host, StateRequest request);
  static void make_state_request(GtkWindow* window, StateRequest request);
  // Wayland: the compositor demands the exact size of a maximised or full-screen state, and applies a
  // change only against what the window has drawn.
  bool wayland_ = false;
  // Tells the window manager which of its buttons and actions the window allows.
  void update_wm_functions(WindowHost& host);
  // The cursor and whether pointer events pass through, as asked (again once the window is realised).
  void apply_pointer_settings(WindowHost& host);
  static void on_realize(GtkWidget* window, GtkRuntime* self);

  // ---- gtk_runtime.cpp ----
  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, GtkRuntime* self);
  static void on_destroy(GtkWidget* widget, GtkRuntime* self);

 public:
  WindowHost* host_of(GtkWidget* window);

 private:

  // ---- gtk_schemes.cpp ----
 public:
  struct SchemeHandlerEntry {
    GtkRuntime* runtime;
    std::string scheme;
    SchemeHandler handler;
  };

 private:
  struct MessageTarget {
    GtkRuntime* runtime;
    std::string label;
    std::uint64_t serial;
  };
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer entry);
  void read_body(std::unique_ptr<PendingRequest> pending);
  bool take_body_chunk(std::unique_ptr<PendingRequest>& pending, const std::uint8_t* chunk, std::size_t size);
  void refuse_body(std::unique_ptr<PendingRequest> pending, std::string why);
  void request_read(std::unique_ptr<PendingRequest> pending);
  void hand_over(std::unique_ptr<PendingRequest> pending);
  friend struct PendingRequest;
  std::size_t reading_bytes_ = 0;  // body bytes of requests on their way to a handler
  static void on_script_message(WebKitUserContentManager* ucm, WebKitJavascriptResult* result, MessageTarget* target);
  static void on_file_input_kind(WebKitUserContentManager* ucm, WebKitJavascriptResult* result, MessageTarget* target);

  RuntimeOptions options_;
#ifdef HALYX_DEVELOPMENT_BUILD
  bool inspector_opened_ = false;   // the web view whose inspector opens at start is chosen
  std::uint64_t inspector_serial_ = 0;  // that web view, until its inspector opens
#endif
  std::shared_ptr<GtkProxy> proxy_;
  EventHandler* handler_ = nullptr;
  int exit_code_ = 0;
  bool running_ = false;
  std::map<std::string, GObjectPtr<WebKitWebContext>> contexts_;
  std::set<std::string> removing_stores_;  // data store folders whose removal is under way
  std::map<std::string, std::unique_ptr<WindowHost>> windows_;
  std::map<std::string, std::unique_ptr<WebviewHost>> webviews_;
  std::uint64_t next_webview_serial_ = 1;
  std::vector<std::unique_ptr<SchemeHandlerEntry>> schemes_;
  MessageHandler message_handler_;
};

}  // namespace halyx::platform::gtk
