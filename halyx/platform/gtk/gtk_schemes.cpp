// The page bridge's plumbing on GTK: custom schemes and the "ipc" message channel.
#include <array>
#include <cassert>
#include <string_view>

#include "halyx/core/call_counts.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/platform/gtk/gtk_proxy.hpp"
#include "halyx/platform/gtk/gtk_runtime.hpp"

namespace halyx::platform::gtk {
namespace {

constexpr std::size_t kBodyChunk = 64 * 1024;
// At most this much of a body is read without a turn of the loop between (a body may be a file's).
constexpr std::size_t kBodyReadAtOnce = 1024 * 1024;

void finish(WebKitURISchemeRequest* request, HttpResponse r) {
  // The body moves into the bytes object; no copy.
  const std::size_t size = r.body.size();
  auto* body = new Body(std::move(r.body));
  GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), size, [](gpointer p) { delete static_cast<Body*>(p); }, body));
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
    // Requests are finished on the main thread: at once when already there, else in one task that
    // also lets the engine's request go there (the responder then holds it no longer).
    if (is_main_thread()) {
      finish(request_.get(), std::move(response));
      request_.reset();
    } else {
      runtime_->proxy_ref().post([req = std::move(request_), r = std::move(response)]() mutable {
        finish(req.get(), std::move(r));
        req.reset();
      });
    }
  }

  ~GtkSchemeResponder() override {
    // Answered: the request went with the answer, on the main thread.
    if (done_.load()) return;
    // Never answered: the request stays open, held until its web view goes.
    runtime_->proxy_ref().post([rt = runtime_, req = std::move(request_)]() mutable { rt->park(std::move(req)); });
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

Runtime::ParkedRequests GtkRuntime::parked_requests(const std::string& webview_label) {
  WebviewHost* host = webview_host(webview_label);
  if (!host) return {};
  return {host->parked_requests.size(), host->released_over_limit, host->released_with_document};
}

void GtkRuntime::park(GObjectPtr<WebKitURISchemeRequest> request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request.get());
  WebviewHost* host = webview_host(label_of(view));
  // Its web view is gone: nothing will answer, so it is let go now.
  if (!host || host->webview.get() != view) return release_parked(request.get());
  // A page cannot make the app hold more than a few: the oldest goes first.
  if (host->parked_requests.size() >= kMaxParkedRequests) {
    release_parked(host->parked_requests.front().get());
    host->parked_requests.erase(host->parked_requests.begin());
    ++host->released_over_limit;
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

// A request of the ipc or content scheme on its way to the scheme's handler: its body is read a chunk
// at a time without blocking the loop, and requests reach the handler in the order they arrived in
// their web view.
struct PendingRequest {
  GtkRuntime* runtime;
  GtkRuntime::SchemeHandlerEntry* entry;
  GObjectPtr<WebKitURISchemeRequest> request;
  GObjectPtr<GInputStream> stream;
  HttpRequest http;
  std::string label;
  std::uint64_t serial = 0;    // the web view it came from (its label may be used again later)
  std::uint64_t commits = 0;   // the web view's document when the request arrived
  std::optional<std::uint64_t> sequence;  // its place among the web view's requests
  std::size_t counted = 0;     // body bytes held against the runtime's budget

  ~PendingRequest() { runtime->reading_bytes_ -= counted; }
};

WebviewHost::WebviewHost() = default;
WebviewHost::~WebviewHost() = default;

void GtkRuntime::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* entry = static_cast<SchemeHandlerEntry*>(data);
  GtkRuntime* rt = entry->runtime;
  counts::add(counts::Counter::Requests);
  auto pending = std::make_unique<PendingRequest>();
  pending->runtime = rt;
  pending->entry = entry;
  pending->request = GObjectPtr<WebKitURISchemeRequest>::ref(request);
  pending->stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  HttpRequest& r = pending->http;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) r.method = method;
  if (const char* uri = webkit_uri_scheme_request_get_uri(request)) r.url = uri;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&it, &name, &value)) r.headers.add(name, value ? value : "");
  }
  pending->label = label_of(webkit_uri_scheme_request_get_web_view(request));
  if (WebviewHost* host = rt->webview_host(pending->label)) {
    pending->serial = host->serial;
    pending->commits = host->commits;
    pending->sequence = host->next_arrival++;
  }
  if (!pending->stream) return rt->request_read(std::move(pending));
  rt->read_body(std::move(pending));
}

// Takes one chunk of a body being read: false when the body was refused (and answered) instead.
bool GtkRuntime::take_body_chunk(std::unique_ptr<PendingRequest>& p, const std::uint8_t* chunk, std::size_t size) {
  // One body, and all bodies being read at once, stay within the limit.
  std::string refused;
  if (size > kMaxRequestBody - p->http.body.size()) {
    refused = "request body larger than " + std::to_string(kMaxRequestBody) + " bytes";
  } else if (size > kMaxRequestBody - reading_bytes_) {
    refused = "too many request bodies at once";
  }
  if (!refused.empty()) {
    refuse_body(std::move(p), std::move(refused));
    return false;
  }
  p->http.body.insert(p->http.body.end(), chunk, chunk + size);
  p->counted += size;
  reading_bytes_ += size;
  return true;
}

void GtkRuntime::refuse_body(std::unique_ptr<PendingRequest> p, std::string why) {
  p->http.body = {};
  reading_bytes_ -= p->counted;
  p->counted = 0;
  p->http.body_error = std::move(why);
  request_read(std::move(p));
}

void GtkRuntime::read_body(std::unique_ptr<PendingRequest> pending) {
  assert(is_main_thread());
  GInputStream* stream = pending->stream.get();
  // What the stream holds already is read at once (a page's body is usually in memory): each
  // asynchronous read costs a turn of the main loop, two of them for the smallest body.
  if (G_IS_POLLABLE_INPUT_STREAM(stream) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {
    static std::array<std::uint8_t, kBodyChunk> buffer;  // the main thread's alone
    for (std::size_t taken = 0; taken < kBodyReadAtOnce; ) {
      GError* raw = nullptr;
      const gssize n = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(stream), buffer.data(),
                                                                buffer.size(), nullptr, &raw);
      GErrorPtr error(raw);
      if (n == 0) return request_read(std::move(pending));  // the end of the body
      if (n > 0) {
        if (!take_body_chunk(pending, buffer.data(), static_cast<std::size_t>(n))) return;
        taken += static_cast<std::size_t>(n);
        continue;
      }
      if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) break;  // the rest comes later
      return refuse_body(std::move(pending), "failed to read the request body");
    }
  }
  g_input_stream_read_bytes_async(
      stream, kBodyChunk, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingRequest> p(static_cast<PendingRequest*>(data));
        counts::add(counts::Counter::BodyReads);
        GtkRuntime* rt = p->runtime;
        GError* raw = nullptr;
        GBytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw));
        GErrorPtr error(raw);
        if (error || !bytes) return rt->refuse_body(std::move(p), "failed to read the request body");
        gsize size = 0;
        const auto* chunk = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes.get(), &size));
        if (size == 0) return rt->request_read(std::move(p));  // the end of the body
        if (!rt->take_body_chunk(p, chunk, size)) return;
        rt->read_body(std::move(p));
      },
      pending.release());
}

void GtkRuntime::request_read(std::unique_ptr<PendingRequest> pending) {
  WebviewHost* host = webview_host(pending->label);
  // The handler answers for a web view that is gone (or never was).
  if (!host || !pending->sequence) return hand_over(std::move(pending));
  // From a web view that is gone, whose label a new one has taken: not the new one's call.
  if (host->serial != pending->serial) return release_parked(pending->request.get());
  // In arrival order: a request waits for the web view's earlier ones.
  const std::uint64_t sequence = *pending->sequence;
  if (host->ready.count(sequence)) return release_parked(pending->request.get());  // never silently dropped
  host->ready.emplace(sequence, std::move(pending));
  while (!host->ready.empty() && host->ready.begin()->first == host->next_delivery) {
    auto next = std::move(host->ready.begin()->second);
    host->ready.erase(host->ready.begin());
    ++host->next_delivery;
    if (next->commits != host->commits) {
      // Sent by a document that has been replaced meanwhile: it is not the new document's call.
      release_parked(next->request.get());
      continue;
    }
    hand_over(std::move(next));
  }
}

void GtkRuntime::hand_over(std::unique_ptr<PendingRequest> pending) {
  auto responder = std::make_shared<GtkSchemeResponder>(this, pending->request);
  SchemeHandler& handler = pending->entry->handler;
  const std::string label = pending->label;
  HttpRequest http = std::move(pending->http);
  pending.reset();  // its bytes no longer count as being read
  handler(label, std::move(http), std::move(responder));
}

void GtkRuntime::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, MessageTarget* target) {
  GtkRuntime* rt = target->runtime;
  // Only strings are taken; anything else posted to the channel is ignored.
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  counts::add(counts::Counter::Messages);
  if (!value || !jsc_value_is_string(value) || !rt->message_handler_) return;
  WebviewHost* host = rt->webview_host(target->label, target->serial);
  if (!host) return;
  GCharPtr<char> text(jsc_value_to_string(value));
  // A message carries no frame: the page address is that of the web view's document (not of a load
  // still pending, which a page can start towards any address).
  rt->message_handler_(target->label, host->committed_uri, text ? text.get() : "");
}

}  // namespace halyx::platform::gtk
