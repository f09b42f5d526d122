#pragma once
// The native side of the message transport: reading a posted message text, and the scripts that
// carry replies and channel messages back into the page.
#include <string>
#include <string_view>

#include "halyx/bridge/invoke.hpp"
#include "halyx/core/result.hpp"

namespace halyx::bridge {

// Reads a message posted to the "ipc" channel; `page_url` is the posting document's address.
// On failure, the text for the page's console.
Result<InvokeRequest> read_ipc_message(std::string_view text, const std::string& page_url);

// "console.error(<text as a JSON string>)"
std::string console_error_script(std::string_view text);

// The expression that carries JSON text J into a callback script: long objects and arrays go
// through JSON.parse as one string, everything else is inserted as it is.
std::string callback_data(std::string_view json);

// "window.__HALYX_INTERNALS__.runCallback(<id>, <data>)"
std::string callback_script(std::uint32_t id, std::string_view json);

// The callback script that carries a reply over the message transport (to the call's result or
// error callback).
std::string reply_script(std::uint32_t callback, std::uint32_t error, const Reply& reply);
std::string reply_script(const InvokeRequest& call, const Reply& reply);

inline constexpr std::size_t kCallbackParseThreshold = 10240;
inline constexpr std::size_t kCallbackStringLimit = 1073741822;

}  // namespace halyx::bridge
