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
  // Dot segments that would climb above the root are dropped, as a browser does.
  std::string p = out.path();
  while (p.rfind("/../", 0) == 0 || p == "/..") p.erase(0, 3);
  if (p.empty()) p = "/";
  if (p != out.path()) out.set_path(p);
  return std::string(out.buffer());
}

}  // namespace halyx::config
