// The page bridge's plumbing on GTK: custom schemes and the "ipc" message channel.
#include <cassert>
#include <string_view>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

std::vector<std::uint8_t> read_all(GInputStream* stream) {
  std::vector<std::uint8_t> out;
  if (!stream) return out;
  std::uint8_t buffer[64 * 1024];
  while (true) {
    const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

void finish(WebKitURISchemeRequest* request, HttpResponse r) {
  // The body moves into the bytes object; no copy.
  const std::size_t size = r.body.size();
  auto* body = new std::vector<std::uint8_t>(std::move(r.body));
  GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), size,
                                             [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(r.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : r.headers.fields()) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The content type goes into the headers as well: setting the headers hides the value set apart.
  if (const std::string* type = r.headers.find("Content-Type")) {
    webkit_uri_scheme_response_set_content_type(response.get(), type->c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

class GtkSchemeResponder final : public SchemeResponder {
 public:
  GtkSchemeResponder(GtkRuntime* runtime, GObjectPtr<WebKitURISchemeRequest> request)
      : runtime_(runtime), request_(std::move(request)) {}

  void respond(HttpResponse response) override {
    if (done_.exchange(true)) return;
    // Requests are finished on the main thread: at once when already there.
    if (is_main_thread()) {
      finish(request_.get(), std::move(response));
    } else {
      runtime_->proxy_ref().post([req = request_, r = std::move(response)]() mutable { finish(req.get(), std::move(r)); });
    }
  }

  ~GtkSchemeResponder() override {
    if (done_.load()) return;
    // Never answered: the request stays open, held until its web view goes.
    runtime_->proxy_ref().post([rt = runtime_, req = request_]() mutable { rt->park(std::move(req)); });
  }

 private:
  GtkRuntime* runtime_;
  GObjectPtr<WebKitURISchemeRequest> request_;
  std::atomic<bool> done_{false};
};

}  // namespace

void GtkRuntime::park(GObjectPtr<WebKitURISchemeRequest> request) {
  const std::string label = label_of(webkit_uri_scheme_request_get_web_view(request.get()));
  if (WindowHost* host = host_by_webview_label(label)) host->parked_requests.push_back(std::move(request));
}

void GtkRuntime::register_scheme(const std::string& scheme, SchemeHandler handler) {
  assert(is_main_thread());
  schemes_.push_back(std::make_unique<SchemeEntry>(SchemeEntry{this, scheme, std::move(handler)}));
  for (auto& [_, ctx] : contexts_) {
    webkit_web_context_register_uri_scheme(ctx.get(), scheme.c_str(), &GtkRuntime::on_scheme_request,
                                           schemes_.back().get(), nullptr);
  }
}

void GtkRuntime::set_message_handler(MessageHandler handler) { message_handler_ = std::move(handler); }

void GtkRuntime::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* entry = static_cast<SchemeEntry*>(data);
  HttpRequest r;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) r.method = method;
  if (const char* uri = webkit_uri_scheme_request_get_uri(request)) r.url = uri;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&it, &name, &value)) r.headers.add(name, value ? value : "");
  }
  auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  r.body = read_all(body.get());
  const std::string label = label_of(webkit_uri_scheme_request_get_web_view(request));
  auto responder = std::make_shared<GtkSchemeResponder>(entry->runtime, GObjectPtr<WebKitURISchemeRequest>::ref(request));
  entry->handler(label, std::move(r), std::move(responder));
}

void GtkRuntime::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, MessageTarget* target) {
  GtkRuntime* rt = target->runtime;
  // Only strings are taken; anything else posted to the channel is ignored.
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!value || !jsc_value_is_string(value) || !rt->message_handler_) return;
  WindowHost* host = rt->host_by_webview_label(target->label);
  if (!host) return;
  GCharPtr<char> text(jsc_value_to_string(value));
  // A message carries no frame: the page address is the web view's current address.
  const char* uri = webkit_web_view_get_uri(host->webview.get());
  rt->message_handler_(target->label, uri ? uri : "", text ? text.get() : "");
}

}  // namespace halyx::platform::gtk
