// Web view addresses. Input: the address as a page gives it, then (after a line break) the base it is
// resolved against. An application path resolves to an absolute address, or to a refusal with a
// text; other addresses pass unchanged; the resolved address stays put when resolved again.
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/config/webview_url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 2);
  const std::string base = in[1].empty() ? "https://localhost:47443/" : std::string(in[1]);
  const auto url = halyx::config::WebviewUrl::parse(std::string(in[0]));
  FUZZ_CHECK(url.text == in[0]);
  auto r = halyx::config::resolve_webview_url(url, base);
  if (!r) {
    FUZZ_CHECK(!r.error().empty() && url.kind == halyx::config::WebviewUrl::Kind::App);
    return 0;
  }
  if (url.kind != halyx::config::WebviewUrl::Kind::App) {
    FUZZ_CHECK(*r == in[0]);
    return 0;
  }
  if (url.text == "index.html") {
    FUZZ_CHECK(*r == base);
    return 0;
  }
  // An application path lands on an absolute address with no dot segment climbing above the root,
  // and names that address again when given as an address.
  auto parsed = boost::urls::parse_uri(*r);
  FUZZ_CHECK(parsed.has_value());
  const std::string_view path = parsed->encoded_path();
  FUZZ_CHECK(!path.starts_with("/../") && path != "/..");
  // Everything but the path is what resolving the same reference gives: scheme, authority, query and
  // fragment; the path is that path less its dot segments above the root.
  auto b = boost::urls::parse_uri(base);
  std::string encoded = url.text;
  auto ref = boost::urls::parse_relative_ref(encoded);
  if (b && ref) {
    boost::urls::url direct;
    if (boost::urls::resolve(*b, *ref, direct)) {
      FUZZ_CHECK(parsed->scheme() == direct.scheme());
      FUZZ_CHECK(parsed->encoded_authority() == direct.encoded_authority());
      FUZZ_CHECK(parsed->has_query() == direct.has_query() && parsed->encoded_query() == direct.encoded_query());
      FUZZ_CHECK(parsed->has_fragment() == direct.has_fragment() &&
                 parsed->encoded_fragment() == direct.encoded_fragment());
      std::string_view p = direct.encoded_path();
      while (p.starts_with("/../") || p == "/..") p.remove_prefix(3);
      if (p.empty()) p = "/";
      // (Without an authority, "/." keeps a path that starts with "//" from reading as one.)
      FUZZ_CHECK(path == p || (!direct.has_authority() && p.starts_with("//") && path == "/." + std::string(p)));
    }
  }
  const auto as_address = halyx::config::WebviewUrl::parse(*r);
  FUZZ_CHECK(as_address.kind != halyx::config::WebviewUrl::Kind::App);
  return 0;
}
