#pragma once
#include <string>
#include <variant>

#include "halyx/core/json_read.hpp"

namespace halyx::config {

// What a web view loads: an external http(s) address, an address of another scheme (both loaded
// unchanged), or an application path resolved against the product's web address.
struct WebviewUrl {
  enum class Kind { External, CustomProtocol, App };
  Kind kind = Kind::App;
  std::string text = "index.html";

  static WebviewUrl parse(std::string text);
  friend bool operator==(const WebviewUrl&, const WebviewUrl&) = default;
};

// The address a web view loads. "index.html" is the base address itself, unchanged; any other
// application path is resolved against the base as a relative URL.
Result<std::string> resolve_webview_url(const WebviewUrl& url, std::string_view base);

}  // namespace halyx::config

template <>
struct halyx::json::Decoder<halyx::config::WebviewUrl> {
  static constexpr std::string_view page_type = "string";
  static halyx::Result<halyx::config::WebviewUrl> decode(const boost::json::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "a URL or an application path"));
    return halyx::config::WebviewUrl::parse(std::string(v.get_string()));
  }
};
