#pragma once
// The platform layer: everything the portable core asks of the native toolkit. The core sees only
// this interface; each backend (gtk/, later cocoa/) implements it in its own folder and supplies the
// functions of backend.hpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "halyx/config/app_config.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/http.hpp"
#include "halyx/platform/menus.hpp"

namespace halyx::platform {

// The script world a user script runs in: the page's own, or the bridge's, which shares no global,
// prototype or function with the page's (only the document).
enum class ScriptWorld { Page, Bridge };

// A script handed to a web view, run at the start of every document before the page's own scripts.
struct UserScript {
  std::string source;
  bool main_frame_only = true;
  ScriptWorld world = ScriptWorld::Page;
};

// The web view that fills a window built with one: it carries the window's label.
struct WebviewContent {
  std::string url;  // the resolved address the web view loads
  std::vector<UserScript> scripts;
};

// One native window built from a window record, with its web view or (for a window that receives
// web views later) without one.
struct WindowRequest {
  config::WindowConfig config;  // label, title, geometry and every other key
  config::Image icon;           // the window's icon (the default icon when the record has none)
  std::optional<WebviewContent> webview;
};

// Answers one custom-scheme request. Safe from any thread; only the first response counts. A
// responder dropped without a response leaves the page's request pending.
class SchemeResponder {
 public:
  virtual ~SchemeResponder() = default;
  virtual void respond(HttpResponse response) = 0;
};

// Called on the main thread for every request of a registered scheme, with the label of the
// requesting web view.
using SchemeHandler =
    std::function<void(const std::string& webview_label, HttpRequest request, std::shared_ptr<SchemeResponder> responder)>;

// Called on the main thread for every string posted to the web view's "ipc" message channel, with the
// address of the web view's current page (a message carries no frame on every platform).
using MessageHandler =
    std::function<void(const std::string& webview_label, const std::string& page_url, std::string message)>;

// A certificate trusted for one host, for test and demo builds only (see CMake's
// QUORVANE_TRUST_TEST_CERTIFICATE); product builds compile no way to set it.
struct TrustedCertificate {
  std::string pem;
  std::string host;
};

struct RuntimeOptions {
  std::string application_id;  // reverse-domain identifier: names the web view's data folders
  // The application's name and version, as it introduces itself to an automation client.
  std::string application_name, application_version;
  // Web contexts held at once at most: each has processes of its own.
  std::size_t max_web_contexts = 16;
  // The product's web address: a page of it that cannot be loaded is replaced by the application's
  // own page, and tried again.
  std::string product_address;
#ifdef HALYX_DEVELOPMENT_BUILD
  std::optional<TrustedCertificate> test_certificate;
  // Stand-in cameras and microphones, so that tests can ask for them on a machine without any.
  bool mock_capture_devices = false;
  // The engine's developer tools in every web view (the context menu keeps "Inspect Element"); with
  // `open_inspector`, the inspector of the run's first web view opens once it has loaded.
  bool developer_tools = false;
  bool open_inspector = false;
  // The engine's remote inspector, served on this port of the loopback address (0: none).
  std::uint16_t remote_inspector_port = 0;
#endif
};

// A change of a window that pages hear about, in physical pixels.
struct WindowEvent {
  enum class Kind { Resized, Moved, Focused, Blurred, ScaleChanged, ThemeChanged };
  Kind kind = Kind::Resized;
  std::uint32_t width = 0, height = 0;  // Resized, ScaleChanged: the inner size
  std::int32_t x = 0, y = 0;            // Moved: the window's position on the screen
  double scale_factor = 1;              // ScaleChanged
  bool dark = false;                    // ThemeChanged
};

// Files dragged onto a web view that intercepts drops (positions in physical pixels, relative to the
// web view). Enter and drop carry the paths; over carries only the position; leave carries nothing.
struct DragEvent {
  enum class Kind { Enter, Over, Drop, Leave };
  Kind kind = Kind::Enter;
  std::vector<std::string> paths;
  double x = 0, y = 0;
};

// Sizes and positions in physical (device) pixels.
struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};
struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// A position or size as a page gives it: in physical pixels, or in logical points that the window's
// scale factor turns into pixels.
struct PositionValue {
  bool physical = true;
  double x = 0, y = 0;
  friend bool operator==(const PositionValue&, const PositionValue&) = default;
};
struct SizeValue {
  bool physical = true;
  double width = 0, height = 0;
  friend bool operator==(const SizeValue&, const SizeValue&) = default;
};

// One length as a page gives it: physical pixels, or logical points.
struct PixelValue {
  bool physical = true;
  double value = 0;
  friend bool operator==(const PixelValue&, const PixelValue&) = default;
};
// The four size limits of a window at once; a limit that is absent is removed.
struct SizeConstraints {
  std::optional<PixelValue> min_width, min_height, max_width, max_height;
  friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

// The switches of a window that setters turn on and off.
enum class WindowFlag {
  Resizable, Decorations, AlwaysOnTop, AlwaysOnBottom, Fullscreen, Focusable, SkipTaskbar, VisibleOnAllWorkspaces,
  Closable, Maximizable, Minimizable
};

// What the window actions do.
enum class WindowAction { Center, Maximize, Unmaximize, Minimize, Unminimize, Show, Hide, Focus, Close, Destroy };

// What the web view actions do.
enum class WebviewAction { Focus, Show, Hide, Close, Print, ClearBrowsingData };

// One display, in physical pixels of the desktop.
struct MonitorInfo {
  std::optional<std::string> name;
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalPosition work_position;  // the part not covered by panels and docks
  PhysicalSize work_size;
  double scale_factor = 1;
};

// What the window getters answer, read in one request.
struct WindowState {
  double scale_factor = 1;
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  bool fullscreen = false, minimized = false, maximized = false, focused = false, decorated = true,
       resizable = true, maximizable = true, minimizable = true, closable = true, visible = false, enabled = true,
       always_on_top = false;
  std::string title;
  config::Theme theme = config::Theme::Light;  // the appearance in effect
};

// What the native side reports to the core. Always called on the main thread.
class EventHandler {
 public:
  virtual ~EventHandler() = default;
  // The first event of the loop: launching has finished.
  virtual void on_ready() = 0;
  // The user asked to close a window. Return true to keep it open.
  virtual bool on_close_requested(const std::string& label) = 0;
  // A window is gone; its label is free again.
  virtual void on_destroyed(const std::string& label) = 0;
  // A new document committed in the web view (first load, navigation, reload): what was held for
  // the previous document's page goes with it.
  virtual void on_page_committed(const std::string& webview_label) = 0;
  // A window was resized, moved, focused, blurred, changed scale or appearance.
  virtual void on_window_event(const std::string& label, const WindowEvent& event) = 0;
  // Files were dragged over, dropped on, or taken away from a web view.
  virtual void on_drag_event(const std::string& webview_label, const DragEvent& event) = 0;
  // The user chose a menu item that reports its choices (every kind but the predefined items).
  virtual void on_menu_event(const MenuActivation& activation) = 0;
  // The web view's document (its top-level address) asks for the camera or the microphone: whether
  // it gets them. (The request does not say which frame asked.) No prompt is shown either way.
  virtual bool media_capture_allowed(const std::string& webview_label, const std::string& page_url) = 0;
};

// Posts work to the main thread from any thread. Work posted after the loop has ended is dropped.
class Proxy {
 public:
  virtual ~Proxy() = default;
  virtual bool post(std::function<void()> task) = 0;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  virtual std::shared_ptr<Proxy> proxy() = 0;

  // Hands the calling (main) thread to the event loop until an exit is requested; returns its code.
  virtual int run(EventHandler& handler) = 0;

  // Main thread only. Ends the loop; run() then returns `code`.
  virtual void request_exit(int code) = 0;

  // Main thread only. Quits at once: no close requests, no destroyed events; run() returns 0.
  // The system's own quit requests (on Linux, SIGTERM, SIGINT and SIGHUP) take this path too.
  virtual void quit() = 0;

  // Main thread only. Creates the window (and its web view, when asked) and shows it as the record says.
  virtual Status create_window(const WindowRequest& request) = 0;

  // Main thread only. Destroys the window at once, without asking anybody.
  virtual void destroy_window(const std::string& label) = 0;

  // Main thread, before the first window. Every web view gets these custom schemes (registered as
  // secure, so https pages may reach them) and this handler of its "ipc" message channel.
  virtual void register_scheme(const std::string& scheme, SchemeHandler handler) = 0;
  virtual void set_message_handler(MessageHandler handler) = 0;

  // Main thread only. Runs script in the web view's top document. Scripts asked for before the web
  // view's first page has committed are held and run, in order, when it commits. Returns false when
  // there is no such web view.
  virtual bool evaluate_script(const std::string& webview_label, const std::string& script) = 0;

  // Main thread only. The window's state for the getters; nothing when there is no such window.
  virtual std::optional<WindowState> window_state(const std::string& label) = 0;
  // Main thread only. The displays: all of them, the primary one, the one that holds most of the
  // window, the one whose bounds contain a point (physical pixels of the desktop).
  virtual std::vector<MonitorInfo> monitors() = 0;
  virtual std::optional<MonitorInfo> primary_monitor() = 0;
  virtual std::optional<MonitorInfo> window_monitor(const std::string& label) = 0;
  virtual std::optional<MonitorInfo> monitor_at(double x, double y) = 0;
  // Main thread only. Maximises or restores the window (the window manager decides when).
  virtual void set_window_maximized(const std::string& label, bool maximized) = 0;
  // Main thread only. The window setters and actions; a window that is gone is passed over. Close
  // runs the close request (a page may keep the window open); destroy does not ask.
  virtual void set_window_title(const std::string& label, const std::string& title) = 0;
  virtual void set_window_size(const std::string& label, const SizeValue& size) = 0;
  virtual void set_window_position(const std::string& label, const PositionValue& position) = 0;
  // The minimum (or maximum) content size; nothing removes it.
  virtual void set_window_size_limit(const std::string& label, bool maximum, const std::optional<SizeValue>& size) = 0;
  virtual void set_window_size_constraints(const std::string& label, const SizeConstraints& constraints) = 0;
  virtual void set_window_flag(const std::string& label, WindowFlag flag, bool on) = 0;
  virtual void window_action(const std::string& label, WindowAction action) = 0;
  virtual void set_window_icon(const std::string& label, const config::Image& icon) = 0;
  // Asks the user to look at the window (the Dock bounces on macOS; the urgency hint elsewhere).
  virtual void request_window_attention(const std::string& label, bool critical) = 0;
  // Whether the window takes input (a disabled window ignores it).
  virtual void set_window_enabled(const std::string& label, bool enabled) = 0;
  // Moves the pointer, relative to the window's content area.
  virtual void set_cursor_position(const std::string& label, const PositionValue& position) = 0;
  // The pointer over the window: a CSS cursor name ("pointer", "not-allowed"), shown or hidden.
  virtual void set_window_cursor(const std::string& label, const std::string& css_name) = 0;
  virtual void set_cursor_visible(const std::string& label, bool visible) = 0;
  // Lets mouse events pass through the window (to what lies below it).
  virtual void set_ignore_cursor_events(const std::string& label, bool ignore) = 0;
  // The window's background behind the page; nothing restores the default.
  virtual void set_window_background(const std::string& label, const std::optional<config::Color>& color) = 0;
  // Starts moving the window with the pointer (no edge), or resizing it from an edge or corner
  // (0 east, 1 north, 2 north-east, 3 north-west, 4 south, 5 south-east, 6 south-west, 7 west).
  virtual void begin_window_drag(const std::string& label, std::optional<int> edge) = 0;
  // Main thread only. A web view's place in its window's content area and its size, in physical
  // pixels; nothing when there is no such web view.
  struct WebviewBounds {
    PhysicalPosition position;
    PhysicalSize size;
  };
  virtual std::optional<WebviewBounds> webview_bounds(const std::string& webview_label) = 0;
  // Main thread only. The web view setters and actions; a web view that is gone is passed over.
  // The page zoom factor (1 is 100 %).
  virtual void set_webview_zoom(const std::string& webview_label, double zoom) = 0;
  // Places the web view in its window's content area, or sizes it; from then on it keeps that place
  // and size instead of filling the window.
  virtual void set_webview_position(const std::string& webview_label, const PositionValue& position) = 0;
  virtual void set_webview_size(const std::string& webview_label, const SizeValue& size) = 0;
  // On: the web view's place and size become fractions of the content area, kept as the window is
  // resized. Off: it keeps its place and size.
  virtual void set_webview_auto_resize(const std::string& webview_label, bool on) = 0;
  // The colour behind the page; nothing restores the default.
  virtual void set_webview_background(const std::string& webview_label, const std::optional<config::Color>& color) = 0;
  // Focus gives the web view the keyboard focus; Print opens the print dialog for its page;
  // ClearBrowsingData deletes all website data of its data store; Close destroys it (its window stays).
  virtual void webview_action(const std::string& webview_label, WebviewAction action) = 0;
  // Moves the web view into another window, keeping its place and size there.
  virtual void reparent_webview(const std::string& webview_label, const std::string& window_label) = 0;
  // Main thread only. The pointer's position on the desktop, in physical pixels.
  virtual std::pair<double, double> cursor_position() = 0;

  // Main thread only. The web view's scheme requests held unanswered now, and how many were let go
  // over the limit, and with their document, since it was created (introspection for test builds and
  // diagnostics).
  struct ParkedRequests {
    std::size_t held = 0, released_over_limit = 0, released_with_document = 0;
  };
  virtual ParkedRequests parked_requests(const std::string& webview_label) = 0;

  // Main thread only. Menus. The application's menu is shown on every window without a menu of its
  // own, windows made later included; `set_window_menu` gives one window its own (nothing: back to
  // the application's). On GTK a window's menu is a menu bar above its content area, outside it.
  virtual void set_application_menu(std::optional<menu::MenuSnapshot> menu) = 0;
  virtual void set_window_menu(const std::string& label, std::optional<menu::MenuSnapshot> menu) = 0;
  // The submenu (by serial) that lists the application's open windows, or none.
  virtual void set_window_list_menu(std::optional<std::uint64_t> serial) = 0;
  // Shows the menu as a context menu in the window: its top-left corner at `at` in the window's
  // content area, or at the pointer. False when there is no such window.
  virtual bool popup_menu(const std::string& label, menu::MenuSnapshot menu, std::optional<PositionValue> at) = 0;
  // The window's menu bar as shown, and the context menu shown now (introspection for test builds
  // and diagnostics); nothing when there is none.
  virtual std::optional<std::vector<ShownMenuItem>> shown_menu_bar(const std::string& label) = 0;
  virtual std::optional<std::vector<ShownMenuItem>> shown_popup() = 0;
  // The name and version the open About panel shows.
  virtual std::optional<std::pair<std::string, std::string>> shown_about() = 0;

  // Application-wide, main thread only.
  // Shows or hides the application with all its windows.
  virtual void set_application_visible(bool visible) = 0;
  // Forces a light or dark appearance on the whole application; nothing follows the system.
  virtual void set_application_theme(std::optional<config::Theme> theme) = 0;
  // Shows or hides the application's icon among running applications (the Dock on macOS, the task
  // bar elsewhere), keeping the focused window focused.
  virtual void set_dock_visible(bool visible) = 0;
  // The badge on the application's icon among running applications (its Dock tile on macOS, its
  // launcher entry elsewhere): a text, or none.
  virtual void set_badge(std::optional<std::string> text) = 0;
  // The progress shown on that icon: a given `progress` (0 to 100) is set and shown; a given status
  // hides it when "none" and shows it otherwise; neither changes nothing but shows the icon again.
  virtual void set_progress(std::optional<std::uint64_t> progress, std::optional<std::string> status) = 0;
  // The persistent website data stores made for data store identifiers.
  virtual std::vector<std::array<std::uint8_t, 16>> data_store_identifiers() = 0;
  // Deletes one such store; `done` runs on the main thread with the outcome.
  virtual void remove_data_store(const std::array<std::uint8_t, 16>& id, std::function<void(Status)> done) = 0;
};

}  // namespace halyx::platform
