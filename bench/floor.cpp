// The engine's floor: a minimal WebKitGTK program of ours whose ipc scheme handler and message
// handler answer at once, with no bridge, routing or plugins. The benchmark measures the app against
// it in the same run. Usage: halyx_bench_floor <page-url> <cert.pem> <host>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kWorld = "floor-bridge";

void answer(WebKitURISchemeRequest* request, const void* data, gsize size, const char* type) {
  GBytes* bytes = g_bytes_new(data, size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Content-Type", type);
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_ipc(WebKitURISchemeRequest* request, gpointer) {
  static const std::string big = [] {
    std::string s = "{\"a\":\"" + std::string((1u << 20) - 8, 'x') + "\"}";
    return s;
  }();
  static const std::vector<unsigned char> raw(16u << 20, 7);
  const std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/big") return answer(request, big.data(), big.size(), "application/json");
  if (path == "/raw16") return answer(request, raw.data(), raw.size(), "application/octet-stream");
  answer(request, "1", 1, "application/json");
}

void evaluate(gpointer webview, const std::string& script) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(webview), script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The wall clock in milliseconds, as the page's performance.timeOrigin + performance.now() counts.
double now_ms() { return static_cast<double>(g_get_real_time()) / 1000.0; }

// Events at a steady rate, each one script evaluation carrying its emission time.
struct Ticks {
  gpointer webview;
  int count;
  int next = 0;
  gint64 start_us;
  int step_us;
};

gboolean on_tick(gpointer data) {
  auto* t = static_cast<Ticks*>(data);
  const gint64 now = g_get_monotonic_time();
  // Every tick that is due, as a steady emitter would have sent them.
  while (t->next < t->count && t->start_us + static_cast<gint64>(t->next) * t->step_us <= now) {
    char at[64];
    g_snprintf(at, sizeof at, "%.3f", now_ms());
    evaluate(t->webview, "window.__floorEvent(" + std::to_string(t->next) + ", " + at + ")");
    ++t->next;
  }
  if (t->next < t->count) return G_SOURCE_CONTINUE;
  delete t;
  return G_SOURCE_REMOVE;
}

// A message is a call id to answer at once (or a JSON object with a "callback" member, answered the
// same way), "clock:<id>" (answered with the wall clock), "events:<n>" (n events, one script
// evaluation each, at once) or "ticks:<n>:<per second>" (n events at that rate, each carrying the
// wall clock).
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer webview) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* raw = jsc_value_to_string(value);
  const std::string text = raw;
  g_free(raw);
  if (text.rfind("events:", 0) == 0) {
    const int n = std::stoi(text.substr(7));
    for (int i = 0; i < n; ++i) evaluate(webview, "window.__floorEvent(" + std::to_string(i) + ")");
    return;
  }
  if (text.rfind("clock:", 0) == 0) {
    char now[64];
    g_snprintf(now, sizeof now, "%.3f", now_ms());
    evaluate(webview, "window.__floorReply(" + text.substr(6) + ", " + now + ")");
    return;
  }
  if (text.rfind("ticks:", 0) == 0) {
    const auto colon = text.find(':', 6);
    auto* t = new Ticks{webview, std::stoi(text.substr(6, colon - 6)), 0, g_get_monotonic_time(),
                        1000000 / std::stoi(text.substr(colon + 1))};
    g_timeout_add(1, on_tick, t);
    return;
  }
  // A JSON object is a call shaped as the bridge sends it: answered with its "callback" member.
  if (!text.empty() && text.front() == '{') {
    constexpr std::string_view kMember = "\"callback\":";
    const auto at = text.find(kMember);
    if (at == std::string::npos) return;
    const auto start = at + kMember.size();
    evaluate(webview, "window.__floorReply(" + text.substr(start, text.find_first_of(",}", start) - start) + ", 1)");
    return;
  }
  evaluate(webview, "window.__floorReply(" + text + ", 1)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  gtk_init(&argc, &argv);
  WebKitWebContext* ctx = webkit_web_context_new_ephemeral();
  webkit_web_context_set_sandbox_enabled(ctx, TRUE);
  webkit_web_context_register_uri_scheme(ctx, "ipc", on_ipc, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
  gchar* pem = nullptr;
  if (g_file_get_contents(argv[2], &pem, nullptr, nullptr)) {
    GTlsCertificate* cert = g_tls_certificate_new_from_pem(pem, -1, nullptr);
    if (cert) webkit_web_context_allow_tls_certificate_for_host(ctx, cert, argv[3]);
    g_free(pem);
  }
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(ucm, "ipc");
  // A script world of the floor's own, in the shape of the bridge's, for the calls that cross to it.
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, "ipc", kWorld);
  gchar* world_script = nullptr;
  if (!g_file_get_contents(HALYX_BENCH_WORLD_SCRIPT, &world_script, nullptr, nullptr)) {
    g_printerr("halyx_bench_floor: cannot read %s\n", HALYX_BENCH_WORLD_SCRIPT);  // its calls would never answer
    return 2;
  }
  WebKitUserScript* script = webkit_user_script_new_for_world(world_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                                              nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, script);
  webkit_user_script_unref(script);
  g_free(world_script);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* webview = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "user-content-manager", ucm, nullptr));
  g_signal_connect(ucm, "script-message-received::ipc", G_CALLBACK(on_message), webview);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);  // the size of the app's main window
  gtk_container_add(GTK_CONTAINER(window), webview);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webview), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
