#include "halyx/core/origin.hpp"

#include <boost/url/parse.hpp>

#include "halyx/core/text.hpp"

namespace halyx {

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return "";
}

std::optional<WebOrigin> origin_of(std::string_view url) {
  auto u = boost::urls::parse_uri(url);
  if (!u || !u->has_authority()) return std::nullopt;
  // After an authority the path is empty or starts with "/". The URL reader takes "https://a:1x" as
  // host "a", port "1" and path "x": such an address has no origin.
  if (!u->encoded_path().empty() && u->encoded_path().front() != '/') return std::nullopt;
  WebOrigin o{text::ascii_lower(u->scheme()), text::ascii_lower(u->encoded_host()), std::string(u->port()),
              u->host_type() == boost::urls::host_type::name};
  if (o.port == default_port(o.scheme)) o.port.clear();
  return o;
}

std::string WebOrigin::serialize() const {
  std::string out = scheme + "://" + host;
  if (!port.empty()) out += ":" + port;
  return out;
}

bool same_origin(std::string_view a, std::string_view b) {
  auto first = origin_of(a);
  auto second = origin_of(b);
  return first && second && *first == *second;
}

}  // namespace halyx
