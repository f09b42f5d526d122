#include "halyx/config/webview_url.hpp"

#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/pchars.hpp>
#include <boost/url/grammar/lut_chars.hpp>
#include <boost/url/url.hpp>

namespace halyx::config {

WebviewUrl WebviewUrl::parse(std::string text) {
  auto u = boost::urls::parse_uri(text);
  if (!u) return WebviewUrl{Kind::App, std::move(text)};
  const auto id = u->scheme_id();
  if (id == boost::urls::scheme::http || id == boost::urls::scheme::https) {
    return WebviewUrl{Kind::External, std::move(text)};
  }
  return WebviewUrl{Kind::CustomProtocol, std::move(text)};
}

Result<std::string> resolve_webview_url(const WebviewUrl& url, std::string_view base) {
  if (url.kind != WebviewUrl::Kind::App) return url.text;
  if (url.text == "index.html") return std::string(base);

  auto b = boost::urls::parse_uri(base);
  if (!b) return fail("invalid base address `" + std::string(base) + "`: " + b.error().message());

  // An application path may hold characters a URL cannot (a blank, say): those are percent-encoded
  // the way a browser would before the path is resolved.
  std::string path = url.text;
  auto ref = boost::urls::parse_relative_ref(path);
  if (!ref) {
    static constexpr auto keep = boost::urls::pchars + boost::urls::grammar::lut_chars("/?#");
    path = boost::urls::encode(url.text, keep);
    ref = boost::urls::parse_relative_ref(path);
    if (!ref) return fail("invalid application path `" + url.text + "`: " + ref.error().message());
  }
  boost::urls::url out;
  auto r = boost::urls::resolve(*b, *ref, out);
  if (!r) return fail("invalid application path `" + url.text + "`: " + r.error().message());
  // Dot segments that would climb above the root are dropped, as a browser does. The address is put
  // together from the resolved one's text: changing the path through the URL object wrote NUL bytes
  // into it (Boost 1.81) where the new path was shorter.
  const std::string_view buffer = out.buffer();
  const std::string_view encoded = out.encoded_path();
  const std::size_t at = static_cast<std::size_t>(encoded.data() - buffer.data());
  std::string p(encoded);
  while (p.starts_with("/../") || p == "/..") p.erase(0, 3);
  if (p.empty()) p = "/";
  // Without an authority, a path that starts with "//" would read as one: "/." keeps it a path.
  if (!out.has_authority() && p.starts_with("//")) p.insert(0, "/.");
  return std::string(buffer.substr(0, at)) + p + std::string(buffer.substr(at + encoded.size()));
}

}  // namespace halyx::config
