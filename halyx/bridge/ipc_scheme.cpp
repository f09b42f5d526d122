/*
 * Reads an HTTP request on the ipc scheme into an InvokeRequest and turns a Reply into the HTTP
 * response. read_ipc_request checks the method, web view, command path, content type, key, origin,
 * callback ids and body in that order, and the first failure decides the response, handed back as
 * the unexpected value. Responses are built on base_response, so a page can read a refusal as well
 * as a reply. The invoke key is only copied here; Router compares it.
 */
#include "halyx/bridge/ipc_scheme.hpp"

#include <boost/json/serialize.hpp>
#include <boost/url/parse.hpp>

#include "halyx/core/json_parse.hpp"
#include "halyx/core/text.hpp"

namespace halyx::bridge {
namespace {

using platform::HttpResponse;

// A page on another origin can read just a few standard response headers unless others are
// exposed. Without the second header its script could not see Halyx-Response, the only mark that
// tells a JSON result from an error.
HttpResponse base_response(int status) {
  HttpResponse r;
  r.status = status;
  r.headers.add("Access-Control-Allow-Origin", "*");
  r.headers.add("Access-Control-Expose-Headers", "Halyx-Response");
  return r;
}

tl::unexpected<HttpResponse> reject(std::string_view text) { return tl::unexpected(ipc_text_response(500, text)); }

// The essence of a media type ("type/subtype", lower case), or nothing when the text is not one.
std::optional<std::string> media_type_essence(std::string_view v) {
  const auto semi = v.find(';');
  std::string_view essence = v.substr(0, semi);
  while (!essence.empty() && (essence.back() == ' ' || essence.back() == '\t')) essence.remove_suffix(1);
  while (!essence.empty() && (essence.front() == ' ' || essence.front() == '\t')) essence.remove_prefix(1);
  const auto slash = essence.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  if (!text::is_token(essence.substr(0, slash)) || !text::is_token(essence.substr(slash + 1))) return std::nullopt;
  if (semi != std::string_view::npos) {
    // Parameters: name=value pairs (quoted values allowed).
    std::string_view params = v.substr(semi + 1);
    // An empty piece is skipped, so "application/json; ;" still yields "application/json". A piece
    // without "=" makes the whole value count as no media type.
    while (!params.empty()) {
      const auto next = params.find(';');
      std::string_view p = params.substr(0, next);
      while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
      while (!p.empty() && (p.back() == ' ' || p.back() == '\t')) p.remove_suffix(1);
      if (!p.empty()) {
        const auto eq = p.find('=');
        if (eq == std::string_view::npos || !text::is_token(p.substr(0, eq))) return std::nullopt;
      }
      if (next == std::string_view::npos) break;
      params.remove_prefix(next + 1);
    }
  }
  return text::ascii_lower(essence);
}

// One of the identifier headers: present, visible, an unsigned 32-bit decimal.
tl::expected<std::uint32_t, HttpResponse> id_header(const platform::Headers& h, const char* name, const char* word) {
  const std::string* v = h.find(name);
  if (!v) return reject(std::string("missing ") + name + " header");
  if (!text::is_visible(*v)) return reject(std::string("Halyx ") + word + " header value must be a string");
  auto id = text::parse_u32(*v);
  if (!id) return reject(std::string("Halyx ") + word + " header value must be a numeric string");
  return *id;
}

}  // namespace

HttpResponse ipc_text_response(int status, std::string_view body) {
  HttpResponse r = base_response(status);
  r.headers.add("Content-Type", "text/plain");
  r.body = std::string(body);
  return r;
}

// The status is 200 even for an error reply, because the call did reach routing; Halyx-Response
// carries the outcome. The 405 and 500 responses of read_ipc_request mean that the call was never
// routed.
HttpResponse ipc_reply_response(Reply reply) {
  HttpResponse r = base_response(200);
  switch (reply.kind) {
    case Reply::Kind::Json:
      r.headers.add("Content-Type", "application/json");
      r.headers.add("Halyx-Response", "ok");
      r.body = std::move(reply.json);
      break;
    case Reply::Kind::Raw:
      r.headers.add("Content-Type", "application/octet-stream");
      r.headers.add("Halyx-Response", "ok");
      r.body = std::move(reply.bytes);
      break;
    case Reply::Kind::Error: {
      r.headers.add("Content-Type", "application/json");
      r.headers.add("Halyx-Response", "error");
      r.body = boost::json::serialize(reply.error);
      break;
    }
  }
  return r;
}

tl::expected<InvokeRequest, HttpResponse> read_ipc_request(platform::HttpRequest req, bool webview_known) {
  // A browser's preflight does not carry the custom headers of the call it asks about, so it has
  // to be answered before any header is required. It comes back as the unexpected value although
  // it succeeds, since there is nothing to route.
  if (req.method == "OPTIONS") {
    HttpResponse r = base_response(200);
    r.headers.add("Access-Control-Allow-Headers", "*");
    return tl::unexpected(std::move(r));
  }
  if (req.method != "POST") return tl::unexpected(ipc_text_response(405, "only POST and OPTIONS are allowed"));
  if (!webview_known) return reject("failed to acquire webview reference");

  InvokeRequest out;
  // The command: the address's path without its first character, percent-decoded.
  std::string_view path;
  // The parsed result only views the text of req.url, so `path` stays valid after `u` goes out of
  // scope, as long as req.url is left untouched.
  if (auto u = boost::urls::parse_uri_reference(req.url)) {
    path = u->encoded_path();
  } else {
    const auto scheme_end = req.url.find("://");
    std::string_view rest = scheme_end == std::string::npos ? std::string_view(req.url) : std::string_view(req.url).substr(scheme_end + 3);
    const auto slash = rest.find('/');
    path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
  }
  // Decoding comes after the cut, so "/a%2Fb" names the command "a/b". An empty path gives an
  // empty command; substr(1) on it would throw.
  out.cmd = text::percent_decode_lossy(path.empty() ? path : path.substr(1));

  // A missing or unreadable Content-Type leaves the body as raw bytes, whereas a readable but
  // malformed one is refused.
  std::string content_type = "application/octet-stream";
  if (const std::string* ct = req.headers.find("Content-Type"); ct && text::is_visible(*ct)) {
    auto essence = media_type_essence(*ct);
    if (!essence) return reject("unknown content type");
    content_type = std::move(*essence);
  }

  const std::string* key = req.headers.find("Halyx-Invoke-Key");
  if (!key) return reject("missing Halyx-Invoke-Key header");
  if (!text::is_visible(*key)) return reject("Halyx invoke key header value must be a string");
  out.invoke_key = *key;

  const std::string* origin = req.headers.find("Origin");
  if (!origin) return reject("missing Origin header");
  if (!text::is_visible(*origin)) return reject("Origin header value must be a string");
  // The opaque origin "null" has no scheme and is refused here. The value becomes the call's url,
  // from which Router decides local or remote; an origin as browsers send it has no path, so URL
  // patterns are tested against the path "/".
  if (!boost::urls::parse_absolute_uri(*origin)) return reject("Origin header is not a valid URL");
  out.url = *origin;

  auto callback = id_header(req.headers, "Halyx-Callback", "callback");
  if (!callback) return tl::unexpected(std::move(callback.error()));
  out.callback = *callback;
  auto error = id_header(req.headers, "Halyx-Error", "error");
  if (!error) return tl::unexpected(std::move(error.error()));
  out.error = *error;

  if (req.body_error) return reject(*req.body_error);
  if (content_type == "application/octet-stream") {
    out.body = std::move(req.body);
  } else if (content_type == "application/json") {
    // Empty text is not valid JSON, so a call without arguments is read as an empty object instead
    // of failing in the parser.
    if (req.body.empty()) {
      out.body = boost::json::value(boost::json::object());
    } else {
      auto v = json::parse(std::string_view(reinterpret_cast<const char*>(req.body.data()), req.body.size()));
      if (!v) return reject(v.error());
      out.body = std::move(*v);
    }
  } else {
    return reject("content type " + content_type + " is not implemented");
  }
  // The headers are moved last, because `key` and `origin` point into them and the id lookups read
  // them.
  out.headers = std::move(req.headers);
  return out;
}

}  // namespace halyx::bridge
