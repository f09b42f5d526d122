#pragma once
// The application content scheme "halyx": serves the compiled-in page files.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "halyx/platform/http.hpp"

namespace halyx::bridge {

using Assets = std::map<std::string, std::vector<std::uint8_t>>;

// The asset path of a request address: cut at "?" or "#", the rest after "halyx://localhost", one
// trailing "/" removed, percent-decoded; empty becomes "index.html", else the leading "/" goes.
std::string content_path(std::string_view url);

// Looks the path up (as is, + ".html", + "/index.html", then "index.html") and answers; a miss is a
// 500 "asset not found: <path>" that names the web view's window origin as allowed origin.
platform::HttpResponse content_response(std::string_view url, const Assets& assets, std::string_view window_origin);

// scheme://host[:port] of an address, the port only when it is not the scheme's default; "null" when
// the address has no host.
std::string window_origin(std::string_view start_url);

}  // namespace halyx::bridge
