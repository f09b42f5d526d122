// Web views on GTK: settings from the record, the bridge's own plumbing, the scripts every document
// receives, and script evaluation held until the first page commits.
#include <algorithm>
#include <cassert>
#include <string_view>

#include "halyx/core/page_scripts.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {
namespace {

constexpr const char* kLabelKey = "halyx-webview-label";
// The bridge's own script world: its scripts share the document with the page's, and nothing else.
constexpr const char* kBridgeWorld = "halyx-bridge";

void add_script(WebKitUserContentManager* ucm, const UserScript& s) {
  const auto frames = s.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
  WebKitUserScript* script =
      s.world == ScriptWorld::Bridge
          ? webkit_user_script_new_for_world(s.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             kBridgeWorld, nullptr, nullptr)
          : webkit_user_script_new(s.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                   nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
}

void run_script(WebKitWebView* webview, const std::string& script) {
  webkit_web_view_evaluate_javascript(webview, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace

std::string GtkRuntime::label_of(WebKitWebView* webview) {
  if (!webview) return {};
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(webview), kLabelKey));
  return label ? label : "";
}

WebviewHost* GtkRuntime::webview_host(const std::string& label) {
  auto it = webviews_.find(label);
  return it == webviews_.end() ? nullptr : it->second.get();
}

WebviewHost* GtkRuntime::webview_host(const std::string& label, std::uint64_t serial) {
  WebviewHost* host = webview_host(label);
  return host && host->serial == serial ? host : nullptr;
}

Result<GObjectPtr<WebKitWebView>> GtkRuntime::make_webview(const config::WindowConfig& c, const WebviewContent& content,
                                                           std::uint64_t serial) {
  auto context = web_context(c);
  if (!context) return fail(std::move(context.error()));

  auto ucm = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // The web inspector is never enabled, whatever the record says, except in a development build's run
  // that asks for it.
  bool developer_tools = false;
#ifdef HALYX_DEVELOPMENT_BUILD
  developer_tools = options_.developer_tools;
#endif
  webkit_settings_set_enable_developer_extras(settings.get(), developer_tools ? TRUE : FALSE);
  webkit_settings_set_enable_javascript(settings.get(), c.javascript_disabled ? FALSE : TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // Full screen is the window's, through its commands: page script's own request is refused (the
  // page sees document.fullscreenEnabled false).
  webkit_settings_set_enable_fullscreen(settings.get(), FALSE);
  // A page restored from the back-forward cache would keep listeners the app forgets when a document
  // commits: every document starts afresh instead.
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);
  if (c.user_agent) webkit_settings_set_user_agent(settings.get(), c.user_agent->c_str());

  // The camera and microphone, for the pages that are granted them.
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
#ifdef HALYX_DEVELOPMENT_BUILD
  if (options_.mock_capture_devices) webkit_settings_set_enable_mock_capture_devices(settings.get(), TRUE);
#endif

  const bool automation = automation_requested();
  if (automation) allow_automation(context->get());
  auto webview = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context->get(), "user-content-manager", ucm.get(), "settings",
                   settings.get(), "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr)));
  attach_page_behaviours(webview.get());
  // The automation client closes a browsing context (its window) when it ends a session. The engine
  // sends the same request for a page's window.close(), so under automation a page can close its
  // window too; without automation the request is not taken.
  if (automation) connect<&GtkRuntime::on_automation_close>(webview.get(), "close", this);
  attach_bridge(webview.get(), ucm.get(), c.label, serial);
  if (c.drag_drop_enabled) intercept_file_drops(webview.get(), c.label);
  for (const UserScript& s : content.scripts) {
    if (!s.source.empty()) add_script(ucm.get(), s);
  }
  return webview;
}

void GtkRuntime::attach_bridge(WebKitWebView* webview, WebKitUserContentManager* ucm, const std::string& label,
                               std::uint64_t serial) {
  g_object_set_data_full(G_OBJECT(webview), kLabelKey, g_strdup(label.c_str()), g_free);
  // The "ipc" message channel exists in the bridge's world only: page script (and any frame) cannot
  // post to it; the page's window.ipc hands its messages to that world.
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, "ipc", kBridgeWorld);
  connect_owned<&GtkRuntime::on_script_message>(ucm, "script-message-received::ipc",
                                                std::make_unique<MessageTarget>(MessageTarget{this, label, serial}));
  // Which kind of chooser the page's file inputs ask for, told from the bridge's world in every frame.
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, "halyx-file-input", kBridgeWorld);
  connect_owned<&GtkRuntime::on_file_input_kind>(ucm, "script-message-received::halyx-file-input",
                                                 std::make_unique<MessageTarget>(MessageTarget{this, label, serial}));
  add_script(ucm, {std::string(scripts::source("file_inputs")), false, ScriptWorld::Bridge});
  connect<&GtkRuntime::on_load_changed>(webview, "load-changed", this);
}

void GtkRuntime::on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, GtkRuntime* rt) {
  const std::string label = label_of(webview);
  WebviewHost* host = rt->webview_host(label);
  if (!host || host->webview.get() != webview) return;
  if (event == WEBKIT_LOAD_FINISHED) host->backoff.page_loaded();
  if (event == WEBKIT_LOAD_STARTED) {
    ++host->load_starts;
    // A navigation other than the application's own page or the next attempt ends the retries.
    const char* loading = webkit_web_view_get_uri(webview);
    const std::string_view next = loading ? loading : "";
    if (!host->retry_uri.empty() && next != kFailurePageUri && next != host->retry_uri) end_retries(*host);
  }
#ifdef HALYX_DEVELOPMENT_BUILD
  if (event == WEBKIT_LOAD_FINISHED && rt->inspector_serial_ && host->serial == rt->inspector_serial_) {
    rt->inspector_serial_ = 0;
    // The engine docks it below the page, in the page's window; its own buttons undock it.
    webkit_web_inspector_show(webkit_web_view_get_inspector(webview));
  }
#endif
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(webview);
  host->committed_uri = uri ? uri : "";
  host->folder_input = false;  // told by the document before
  ++host->commits;
  // The application's own page in place of a product page that could not be loaded keeps the
  // scripts held for the page (they are the product page's); any other document ends the retries.
  const bool failure_page = host->failure_page_loading && host->committed_uri == kFailurePageUri;
  host->failure_page_loading = false;
  host->retry_in_flight = false;
  if (!failure_page) end_retries(*host);
  // Requests parked for the previous document go with it.
  for (auto& request : host->parked_requests) release_parked(request.get());
  host->released_with_document += host->parked_requests.size();
  host->parked_requests.clear();
  if (host->pending_scripts && !failure_page) {
    std::vector<std::string> held = std::move(*host->pending_scripts);
    host->pending_scripts.reset();
    for (const auto& script : held) run_script(webview, script);
  }
  if (rt->handler_) rt->handler_->on_page_committed(label);
}

bool GtkRuntime::evaluate_script(const std::string& webview_label, const std::string& script) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  if (!host) return false;
  if (host->pending_scripts) {
    host->pending_scripts->push_back(script);
    return true;
  }
  run_script(host->webview.get(), script);
  return true;
}

std::optional<Runtime::WebviewBounds> GtkRuntime::webview_bounds(const std::string& webview_label) {
  assert(is_main_thread());
  WebviewHost* host = webview_host(webview_label);
  WindowHost* window = host ? window_host(host->window_label) : nullptr;
  if (!window) return std::nullopt;
  GtkWidget* view = GTK_WIDGET(host->webview.get());
  GtkAllocation a{};
  gtk_widget_get_allocation(view, &a);
  const std::int64_t scale = gtk_widget_get_scale_factor(view);
  // Relative to the window's content area (below the menu bar).
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(view, window->content.get(), 0, 0, &x, &y)) x = y = 0;
  WebviewBounds b;
  b.position = {static_cast<std::int32_t>(x * scale), static_cast<std::int32_t>(y * scale)};
  b.size = {static_cast<std::uint32_t>(std::max(0, a.width) * scale), static_cast<std::uint32_t>(std::max(0, a.height) * scale)};
  return b;
}

void GtkRuntime::set_webview_zoom(const std::string& webview_label, double zoom) {
  assert(is_main_thread());
  if (WebviewHost* host = webview_host(webview_label)) webkit_web_view_set_zoom_level(host->webview.get(), zoom);
}

}  // namespace halyx::platform::gtk
