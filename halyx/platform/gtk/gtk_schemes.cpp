// The page bridge's plumbing on GTK: custom schemes and the "ipc" message channel.
#include <cassert>
#include <string_view>

#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

// A request whose body is being read, a chunk at a time, without blocking the loop.
struct BodyRead {
  GtkRuntime::SchemeHandlerEntry* entry;
  GObjectPtr<WebKitURISchemeRequest> request;
  GObjectPtr<GInputStream> stream;
  HttpRequest http;
};

void deliver(std::unique_ptr<BodyRead> read);

void read_next(std::unique_ptr<BodyRead> read) {
  GInputStream* stream = read->stream.get();
  g_input_stream_read_bytes_async(
      stream, 64 * 1024, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<BodyRead> r(static_cast<BodyRead*>(data));
        GError* raw = nullptr;
        GBytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw));
        GErrorPtr error(raw);
        if (error || !bytes) {
          r->http.body.clear();
          r->http.body_error = "failed to read the request body";
          return deliver(std::move(r));
        }
        gsize size = 0;
        const auto* data_ptr = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
        if (size == 0) return deliver(std::move(r));  // the end of the body
        if (size > kMaxRequestBody - r->http.body.size()) {
          r->http.body.clear();
          r->http.body.shrink_to_fit();
          r->http.body_error = "request body larger than " + std::to_string(kMaxRequestBody) + " bytes";
          return deliver(std::move(r));
        }
        r->http.body.insert(r->http.body.end(), data_ptr, data_ptr + size);
        read_next(std::move(r));
      },
      read.release());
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

void GtkRuntime::release_parked(WebKitURISchemeRequest* request) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the request was not answered"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

std::size_t GtkRuntime::parked_request_count(const std::string& webview_label) {
  WindowHost* host = host_by_webview_label(webview_label);
  return host ? host->parked_requests.size() : 0;
}

void GtkRuntime::park(GObjectPtr<WebKitURISchemeRequest> request) {
  const std::string label = label_of(webkit_uri_scheme_request_get_web_view(request.get()));
  WindowHost* host = host_by_webview_label(label);
  if (!host) return;
  // A page cannot make the app hold more than a few: the oldest goes first.
  if (host->parked_requests.size() >= kMaxParkedRequests) {
    release_parked(host->parked_requests.front().get());
    host->parked_requests.erase(host->parked_requests.begin());
  }
  host->parked_requests.push_back(std::move(request));
}

void GtkRuntime::register_scheme(const std::string& scheme, SchemeHandler handler) {
  assert(is_main_thread());
  schemes_.push_back(std::make_unique<SchemeHandlerEntry>(SchemeHandlerEntry{this, scheme, std::move(handler)}));
  for (auto& [_, ctx] : contexts_) {
    webkit_web_context_register_uri_scheme(ctx.get(), scheme.c_str(), &GtkRuntime::on_scheme_request,
                                           schemes_.back().get(), nullptr);
  }
}

void GtkRuntime::set_message_handler(MessageHandler handler) { message_handler_ = std::move(handler); }

void GtkRuntime::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* entry = static_cast<SchemeHandlerEntry*>(data);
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
  auto read = std::make_unique<BodyRead>(BodyRead{entry, GObjectPtr<WebKitURISchemeRequest>::ref(request),
                                                  GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request)),
                                                  std::move(r)});
  if (!read->stream) return deliver(std::move(read));
  read_next(std::move(read));
}

namespace {
void deliver(std::unique_ptr<BodyRead> read) {
  const std::string label = GtkRuntime::label_of(webkit_uri_scheme_request_get_web_view(read->request.get()));
  auto responder = std::make_shared<GtkSchemeResponder>(read->entry->runtime, read->request);
  read->entry->handler(label, std::move(read->http), std::move(responder));
}
}  // namespace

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
