#pragma once
// Web origins: scheme, host and port of an address, the port left out when it is the scheme's
// default. The one place that knows default ports.
#include <optional>
#include <string>
#include <string_view>

namespace halyx {

struct WebOrigin {
  std::string scheme;  // lower case
  std::string host;    // lower case, as written (percent-encoding kept)
  std::string port;    // empty for the scheme's default port
  bool host_is_name = false;  // a registered name, not an IP literal
  friend bool operator==(const WebOrigin&, const WebOrigin&) = default;

  // "scheme://host[:port]"
  std::string serialize() const;
};

// The default port of a scheme ("443" for https), or empty.
std::string_view default_port(std::string_view scheme);

// The origin of an absolute address with an authority, or nothing.
std::optional<WebOrigin> origin_of(std::string_view url);

// Whether both addresses have an origin, and the same one (scheme, host and port).
bool same_origin(std::string_view a, std::string_view b);

}  // namespace halyx
