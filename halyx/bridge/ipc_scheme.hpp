#pragma once
// The native side of the scheme transport: reading a request to the ipc scheme into an invoke
// request, and turning the reply into the HTTP response.
#include "halyx/bridge/invoke.hpp"
#include "halyx/core/result.hpp"
#include "halyx/platform/http.hpp"

namespace halyx::bridge {

// Reads the request; when it cannot go to routing, the response to answer with instead.
// `webview_known` tells whether the request's web view label names a web view.
tl::expected<InvokeRequest, platform::HttpResponse> read_ipc_request(platform::HttpRequest request,
                                                                     bool webview_known);

// The 200 response that carries a reply to the page.
platform::HttpResponse ipc_reply_response(Reply reply);

// A text/plain response of the transport (preflight aside, every response carries the CORS headers).
platform::HttpResponse ipc_text_response(int status, std::string_view body);

}  // namespace halyx::bridge
