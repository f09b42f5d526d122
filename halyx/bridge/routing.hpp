#pragma once
// Routing: the invoke-key check, local or remote, the access check, and dispatch to the plugin that
// owns the command. Every call ends in exactly one reply, or none when the invoke key is wrong.
#include <memory>
#include <string>

#include "halyx/bridge/invoke.hpp"

namespace halyx {
class AppHandle;
}

namespace halyx::bridge {

// A page is local when it is served by the application content scheme (halyx://localhost), or from
// the frontend address's scheme, host and port (default ports ignored).
bool is_local_page(std::string_view page_url, std::string_view frontend_address);

void route(const AppHandle& app, const std::string& webview_label, InvokeRequest request,
           std::shared_ptr<ReplyPath> reply);

}  // namespace halyx::bridge
