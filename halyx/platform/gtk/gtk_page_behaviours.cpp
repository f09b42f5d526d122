// What the application answers when a web view asks: navigations, responses and downloads, new
// windows, page dialogs, the camera and microphone, file inputs, a content process that ended, and
// automation.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <optional>
#include <string_view>
#include <vector>

#include "halyx/core/folder_files.hpp"
#include "halyx/core/origin.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"
#include "halyx/platform/gtk/gtk_signals.hpp"

namespace halyx::platform::gtk {
namespace {

// Shown instead of a page whose content process ended again and again right after reloading.
constexpr std::string_view kStoppedPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Page stopped</title></head>"
    "<body style=\"font-family:sans-serif;margin:3em\"><p>This page stopped working several times in a row, "
    "so it was not loaded again.</p></body></html>";

// Whether the response asks to be saved rather than shown (a download).
bool asks_to_be_saved(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (!headers) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// The user is told why a chosen folder gave the page nothing (the page sees a cancel).
void tell_folder_failure(const std::string& text) {
  // Not modal: it holds up no window of the application's.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags{}, GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE, "%s",
                                             text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Folder not opened");
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

// A folder input's folder: the engine would list it itself, in its content process, whose sandbox
// cannot see the user's folders; so the application lists it (halyx::folder_files) on a thread of
// GIO's and hands the engine its files, answering on the main thread, which alone holds the request
// (answering one whose web view has gone is harmless).
struct Listing {
  std::string folder;
  FolderFiles result;  // made on the thread
};

void answer_with_folder(WebKitFileChooserRequest* request, std::string folder) {
  using Request = GObjectPtr<WebKitFileChooserRequest>;
  GTask* task = g_task_new(
      nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Request> held(static_cast<Request*>(data));
        const FolderFiles& done = static_cast<const Listing*>(g_task_get_task_data(G_TASK(result)))->result;
        if (!done.failure.empty() || done.files.empty()) {
          // An empty folder gives the page what the engine gives it for no files: a cancel.
          webkit_file_chooser_request_cancel(held->get());
          if (!done.failure.empty()) tell_folder_failure(done.failure);
          return;
        }
        std::vector<const char*> files;
        files.reserve(done.files.size() + 1);
        for (const std::string& f : done.files) files.push_back(f.c_str());
        files.push_back(nullptr);
        webkit_file_chooser_request_select_files(held->get(), files.data());
      },
      new Request(Request::ref(request)));
  g_task_set_task_data(task, new Listing{std::move(folder), {}},
                       [](gpointer data) { delete static_cast<Listing*>(data); });
  g_task_run_in_thread(task, [](GTask*, gpointer, gpointer data, GCancellable*) {
    auto* listing = static_cast<Listing*>(data);
    listing->result = folder_files(listing->folder);
  });
  g_object_unref(task);
}

}  // namespace

// A file input's dialog on its way: the page's request, answered once the user has chosen.
struct FileChoice {
  GtkRuntime* runtime;
  std::string label;
  std::uint64_t serial;
  GObjectPtr<WebKitFileChooserRequest> request;
  bool folder = false;  // a folder input: one folder is chosen, and its files are handed over
  bool answered = false;
};

bool automation_requested() {
  // Read each time a web view is made; only the exact text "true" turns it on.
  const char* value = std::getenv("HALYX_WEBVIEW_AUTOMATION");
  return value && std::string_view(value) == "true";
}

void GtkRuntime::attach_page_behaviours(WebKitWebView* webview) {
  connect<&GtkRuntime::on_decide_policy>(webview, "decide-policy", this);
  connect<&GtkRuntime::on_create>(webview, "create", this);
  connect<&GtkRuntime::on_script_dialog>(webview, "script-dialog", this);
  connect<&GtkRuntime::on_permission_request>(webview, "permission-request", this);
  connect<&GtkRuntime::on_run_file_chooser>(webview, "run-file-chooser", this);
  connect<&GtkRuntime::on_web_process_terminated>(webview, "web-process-terminated", this);
  connect<&GtkRuntime::on_load_failed>(webview, "load-failed", this);
  connect<&GtkRuntime::on_load_failed_with_tls_errors>(webview, "load-failed-with-tls-errors", this);
  // The engine's own requests that would show native UI on a page's word alone.
  connect<&GtkRuntime::on_engine_print>(webview, "print", this);
  connect<&GtkRuntime::on_authenticate>(webview, "authenticate", this);
  connect<&GtkRuntime::on_show_notification>(webview, "show-notification", this);
  connect<&GtkRuntime::on_context_menu>(webview, "context-menu", this);
}

gboolean GtkRuntime::on_engine_print(WebKitWebView*, WebKitPrintOperation*, GtkRuntime*) {
  // The engine asks when a document prints without the bridge: a frame's print(), or the top
  // document's own print reached through a frame. Printing is a command, checked against the access
  // table (the top document's window.print calls it); this request shows nothing, and the page,
  // which the engine's dialog would hold until it closed, goes on at once.
  return TRUE;
}

gboolean GtkRuntime::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, GtkRuntime*) {
  // No login dialog of the engine's for a server's HTTP authentication: the load fails instead.
  webkit_authentication_request_cancel(request);
  return TRUE;
}

gboolean GtkRuntime::on_show_notification(WebKitWebView*, WebKitNotification*, GtkRuntime*) {
  return TRUE;  // never shown (and the permission is never granted)
}

gboolean GtkRuntime::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                     [[maybe_unused]] GtkRuntime* rt) {
  // The engine's menu stays (copy, paste, spelling, back and reload), less the entries that would open
  // a window, save a file or inspect the page: the application does none of these for pages (a
  // development run with the developer tools keeps "Inspect Element").
  bool keep_inspect = false;
#ifdef HALYX_DEVELOPMENT_BUILD
  keep_inspect = rt->options_.developer_tools;
#endif
  bool removed = false;
  for (GList* node = webkit_context_menu_get_items(menu); node;) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    node = node->next;
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
        webkit_context_menu_remove(menu, item);
        removed = true;
        break;
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
        if (keep_inspect) break;
        webkit_context_menu_remove(menu, item);
        removed = true;
        break;
      default: break;
    }
  }
  if (!removed) return FALSE;
  // No separator left at either end or beside another; nothing shown when nothing is left.
  bool after_item = false;
  for (GList* node = webkit_context_menu_get_items(menu); node;) {
    auto* item = static_cast<WebKitContextMenuItem*>(node->data);
    node = node->next;
    const bool separator = webkit_context_menu_item_is_separator(item);
    if (separator && (!after_item || !node || webkit_context_menu_item_is_separator(
                                                   static_cast<WebKitContextMenuItem*>(node->data)))) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    after_item = !separator;
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

gboolean GtkRuntime::on_decide_policy(WebKitWebView* webview, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, GtkRuntime* rt) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Every navigation goes ahead, to any address; a page at another host is remote for the
      // access check. (A download the navigation turns into is cancelled when it starts.) A form
      // sent again (a reload of a posted page, by the context menu or by the reload after a content
      // process ended) goes too, as the engine sends it: refusing it would leave that page blank.
      // Reloading the application's own page in place of a product page that could not be loaded
      // (the context menu's Reload) tries that page again.
      WebviewHost* host = rt->webview_host(label_of(webview));
      if (host && host->webview.get() == webview && !host->retry_uri.empty() &&
          webkit_navigation_action_get_navigation_type(webkit_navigation_policy_decision_get_navigation_action(
              WEBKIT_NAVIGATION_POLICY_DECISION(decision))) == WEBKIT_NAVIGATION_TYPE_RELOAD) {
        webkit_policy_decision_ignore(decision);
        rt->retry_load(*host);
        break;
      }
      webkit_policy_decision_use(decision);
      break;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // No new windows: the request is dropped and the page stays as it is.
      webkit_policy_decision_ignore(decision);
      break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // A response the web view cannot show, or one that asks to be saved, would be a download: the
      // application saves nothing, and the page stays as it was.
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(r) ||
          asks_to_be_saved(webkit_response_policy_decision_get_response(r))) {
        webkit_policy_decision_ignore(decision);
      } else {
        webkit_policy_decision_use(decision);
      }
      break;
    }
    default: return FALSE;
  }
  return TRUE;
}

GtkWidget* GtkRuntime::on_create(WebKitWebView*, WebKitNavigationAction*, GtkRuntime*) {
  return nullptr;  // window.open answers null; no window opens
}

gboolean GtkRuntime::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, GtkRuntime*) {
  // alert, confirm and prompt show nothing (confirm answers false, prompt null); leaving a page that
  // asks before unloading is not held up.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

gboolean GtkRuntime::on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request, GtkRuntime* rt) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    // Geolocation, notifications, pointer lock (which the engine would allow), device lists, media
    // keys, storage access and the clipboard: no page is granted them.
    webkit_permission_request_deny(request);
    return TRUE;
  }
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  WebviewHost* host = rt->webview_host(label_of(webview));
  const char* active = webkit_web_view_get_uri(webview);
  // Decided on the document the web view shows: while a load is pending (the engine then reports
  // the address being loaded, which a page can point anywhere) nothing is granted. The screen is not
  // the camera or the microphone: it is never granted.
  const bool allowed = host && host->webview.get() == webview && rt->handler_ &&
                       !webkit_user_media_permission_is_for_display_device(media) &&
                       active && host->committed_uri == active &&
                       rt->handler_->media_capture_allowed(host->label, host->committed_uri);
  if (allowed) webkit_permission_request_allow(request);
  else webkit_permission_request_deny(request);
  return TRUE;
}

gboolean GtkRuntime::on_run_file_chooser(WebKitWebView* webview, WebKitFileChooserRequest* request, GtkRuntime* rt) {
  WebviewHost* host = rt->webview_host(label_of(webview));
  // One dialog at a time per web view; a request beside it gets no files.
  if (!host || host->webview.get() != webview || host->file_dialog) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  WindowHost* window = rt->window_host(host->window_label);
  // A folder input (told by the bridge's script as the page's click activated it) chooses one folder.
  const bool folder = std::exchange(host->folder_input, false);
  const bool multiple = !folder && webkit_file_chooser_request_get_select_multiple(request);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      folder ? "Open Folder" : multiple ? "Open Files" : "Open File", window ? GTK_WINDOW(window->window.get()) : nullptr,
      folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
      "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request);
  if (filter && !folder) gtk_file_chooser_set_filter(chooser, filter);
  // A folder chooser starts in the home folder: GTK's list of recent places holds files, not folders.
  if (folder) gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  auto choice = std::make_unique<FileChoice>(
      FileChoice{rt, host->label, host->serial, GObjectPtr<WebKitFileChooserRequest>::ref(request), folder});
  FileChoice* raw = choice.get();
  connect_owned<&GtkRuntime::on_file_choice>(GTK_DIALOG(dialog), "response", std::move(choice));
  // Destroyed without an answer (with its window): the page gets no files, and may ask again.
  connect<&GtkRuntime::on_file_dialog_gone>(dialog, "destroy", raw);
  host->file_dialog = GObjectPtr<GtkWidget>::ref(dialog);
  gtk_widget_show(dialog);
  return TRUE;
}

void GtkRuntime::on_file_input_kind(WebKitUserContentManager*, WebKitJavascriptResult* result, MessageTarget* target) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  WebviewHost* host = target->runtime->webview_host(target->label, target->serial);
  if (!host || !value || !jsc_value_is_string(value)) return;
  GCharPtr<char> kind(jsc_value_to_string(value));
  host->folder_input = kind && std::string_view(kind.get()) == "folder";
}

void GtkRuntime::on_file_dialog_gone(GtkWidget* dialog, FileChoice* choice) {
  if (!choice->answered) {
    choice->answered = true;
    webkit_file_chooser_request_cancel(choice->request.get());
  }
  WebviewHost* host = choice->runtime->webview_host(choice->label, choice->serial);
  if (host && host->file_dialog.get() == dialog) host->file_dialog.reset();
}

void GtkRuntime::on_file_choice(GtkDialog* dialog, gint response, FileChoice* choice) {
  choice->answered = true;
  WebKitFileChooserRequest* request = choice->request.get();
  if (response == GTK_RESPONSE_ACCEPT && choice->folder) {
    GCharPtr<char> folder(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (folder) answer_with_folder(request, folder.get());
    else webkit_file_chooser_request_cancel(request);
  } else if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<const char*> files;
    for (GSList* n = names; n; n = n->next) files.push_back(static_cast<const char*>(n->data));
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, files.data());
    g_slist_free_full(names, g_free);
  } else {
    webkit_file_chooser_request_cancel(request);  // cancelled: the page gets no files
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void GtkRuntime::on_web_process_terminated(WebKitWebView* webview, WebKitWebProcessTerminationReason reason,
                                           GtkRuntime* rt) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose
  WebviewHost* host = rt->webview_host(label_of(webview));
  if (!host || host->webview.get() != webview) return;
  // The page is reloaded without a word to the user (after a pause when it keeps ending); only a page
  // that keeps ending its process is replaced by the error page.
  const ReloadBackoff::Decision decision = host->backoff.process_ended(ReloadBackoff::Clock::now());
  if (!decision.reload) {
    const char* uri = webkit_web_view_get_uri(webview);
    webkit_web_view_load_alternate_html(webview, kStoppedPage.data(), uri ? uri : "about:blank", nullptr);
    return;
  }
  if (decision.delay.count() == 0) return rt->reload_after_crash(*host);
  struct Later {
    GtkRuntime* runtime;
    std::string label;
    std::uint64_t serial;
  };
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(decision.delay.count()),
      [](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        if (WebviewHost* h = later->runtime->webview_host(later->label, later->serial)) later->runtime->reload_after_crash(*h);
        return G_SOURCE_REMOVE;
      },
      new Later{rt, host->label, host->serial}, [](gpointer data) { delete static_cast<Later*>(data); });
}

void GtkRuntime::reload_after_crash(WebviewHost& host) {
  host.backoff.reloading(ReloadBackoff::Clock::now());
  // In place of a product page that could not be loaded: that page is tried again.
  if (!host.retry_uri.empty()) return retry_load(host);
  // Before its first document there is nothing to reload: the first address is loaded again.
  if (host.commits == 0) webkit_web_view_load_uri(host.webview.get(), host.initial_uri.c_str());
  else webkit_web_view_reload(host.webview.get());
}

namespace {
// What the user is told. A load that was stopped or replaced (another navigation, a download) did
// not fail: nothing.
std::optional<LoadFailure> failure_of(const GError* error) {
  if (!error || error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
      error->domain == WEBKIT_DOWNLOAD_ERROR || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
    return std::nullopt;
  }
  const bool network = g_network_monitor_get_network_available(g_network_monitor_get_default());
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) return LoadFailure::Offline;
  if (error->domain == G_RESOLVER_ERROR) return network ? LoadFailure::NotFound : LoadFailure::Offline;
  if (g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE)) return LoadFailure::Certificate;
  return LoadFailure::NoAnswer;
}

// A web view, found again later if it is still there.
struct WebviewRef {
  GtkRuntime* runtime;
  std::string label;
  std::uint64_t serial;
};
}  // namespace

gboolean GtkRuntime::on_load_failed(WebKitWebView* webview, WebKitLoadEvent, gchar* failing_uri, GError* error,
                                    GtkRuntime* rt) {
  WebviewHost* host = rt->webview_host(label_of(webview));
  if (!host || host->webview.get() != webview || !failing_uri) return FALSE;
  // Pages at other addresses keep the engine's own behaviour.
  if (!same_origin(failing_uri, rt->options_.product_address)) return FALSE;
  const auto failure = failure_of(error);
  if (!failure) return FALSE;
  rt->show_load_failure(*host, *failure, failing_uri);
  return TRUE;
}

gboolean GtkRuntime::on_load_failed_with_tls_errors(WebKitWebView* webview, gchar* failing_uri, GTlsCertificate*,
                                                    GTlsCertificateFlags, GtkRuntime* rt) {
  WebviewHost* host = rt->webview_host(label_of(webview));
  if (!host || host->webview.get() != webview || !failing_uri) return FALSE;
  if (!same_origin(failing_uri, rt->options_.product_address)) return FALSE;
  // Never an exception for the certificate: the load has failed, and the page says why. The engine
  // finishes the failed load after this signal, so the page is shown once it has, unless another load
  // has started meanwhile.
  struct Show {
    WebviewRef view;
    std::string uri;
    std::uint64_t load_starts;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* show = static_cast<Show*>(data);
        WebviewHost* h = show->view.runtime->webview_host(show->view.label, show->view.serial);
        if (h && h->load_starts == show->load_starts) {
          show->view.runtime->show_load_failure(*h, LoadFailure::Certificate, show->uri);
        }
        return G_SOURCE_REMOVE;
      },
      new Show{{rt, host->label, host->serial}, failing_uri, host->load_starts},
      [](gpointer data) { delete static_cast<Show*>(data); });
  return TRUE;
}

void GtkRuntime::show_load_failure(WebviewHost& host, LoadFailure failure, std::string uri) {
  const std::string page = load_failure_page(failure, uri, options_.application_name);
  host.retry_uri = std::move(uri);
  host.retry_in_flight = false;
  host.failure_page_loading = true;
  webkit_web_view_load_alternate_html(host.webview.get(), page.c_str(), kFailurePageUri.data(), nullptr);
  // The next attempt after a pause that grows with each failure (the network's return comes first).
  if (host.retry_timer) g_source_remove(host.retry_timer);
  host.retry_timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(host.retry_pauses.next().count()),
      [](gpointer data) -> gboolean {
        auto* view = static_cast<WebviewRef*>(data);
        if (WebviewHost* h = view->runtime->webview_host(view->label, view->serial)) {
          h->retry_timer = 0;
          if (!h->retry_uri.empty()) view->runtime->retry_load(*h);
        }
        return G_SOURCE_REMOVE;
      },
      new WebviewRef{this, host.label, host.serial}, [](gpointer data) { delete static_cast<WebviewRef*>(data); });
}

void GtkRuntime::retry_load(WebviewHost& host) {
  if (host.retry_timer) g_source_remove(host.retry_timer);
  host.retry_timer = 0;
  host.failure_page_loading = false;
  host.retry_in_flight = true;
  webkit_web_view_load_uri(host.webview.get(), host.retry_uri.c_str());
}

void GtkRuntime::end_retries(WebviewHost& host) {
  if (host.retry_timer) g_source_remove(host.retry_timer);
  host.retry_timer = 0;
  host.retry_uri.clear();
  host.retry_pauses.reset();
  host.failure_page_loading = host.retry_in_flight = false;
}

void GtkRuntime::on_network_changed(GNetworkMonitor*, gboolean available, GtkRuntime* rt) {
  // The system reports the network (back, or another one): each product page that could not be
  // loaded is tried at once, unless an attempt is already on its way.
  if (!available) return;
  for (auto& [label, host] : rt->webviews_) {
    if (!host->retry_uri.empty() && !host->retry_in_flight) rt->retry_load(*host);
  }
}

void GtkRuntime::on_download_started(WebKitWebContext*, WebKitDownload* download, GtkRuntime*) {
  // The application has no download handler: nothing is saved.
  webkit_download_cancel(download);
}

void GtkRuntime::allow_automation(WebKitWebContext* context) {
  if (automation_context_) return;  // one context at a time may be automated
  automation_context_ = GObjectPtr<WebKitWebContext>::ref(context);
  webkit_web_context_set_automation_allowed(context, TRUE);
  connect<&GtkRuntime::on_automation_started>(context, "automation-started", this);
}

void GtkRuntime::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, GtkRuntime* rt) {
  // The client sees the application by its own name and version.
  unsigned parts[3] = {0, 0, 0};
  std::sscanf(rt->options_.application_version.c_str(), "%u.%u.%u", &parts[0], &parts[1], &parts[2]);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, rt->options_.application_name.c_str());
  webkit_application_info_set_version(info, parts[0], parts[1], parts[2]);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  connect<&GtkRuntime::on_automation_web_view>(session, "create-web-view", rt);
}

WebKitWebView* GtkRuntime::on_automation_web_view(WebKitAutomationSession*, GtkRuntime* rt) {
  // The application's own web view: the first one made for automation that is still open.
  WebviewHost* first = nullptr;
  for (auto& [label, host] : rt->webviews_) {
    if (!webkit_web_view_is_controlled_by_automation(host->webview.get())) continue;
    if (!first || host->serial < first->serial) first = host.get();
  }
  return first ? first->webview.get() : nullptr;
}

void GtkRuntime::on_automation_close(WebKitWebView* webview, GtkRuntime* rt) {
  WebviewHost* host = rt->webview_host(label_of(webview));
  if (!host || host->webview.get() != webview) return;
  // The client decided: the window goes without asking the page (the last one ends the app).
  if (WindowHost* window = rt->window_host(host->window_label)) gtk_widget_destroy(window->window.get());
}

}  // namespace halyx::platform::gtk
