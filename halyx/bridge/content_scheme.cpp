/*
 * Turns a request address into an asset name and answers with the first matching file. The name is
 * tried in several forms, ending with the start page, so the error answer is reached only when the
 * assets lack "index.html" too.
 */
#include "halyx/bridge/content_scheme.hpp"

#include "halyx/core/origin.hpp"
#include "halyx/core/text.hpp"

namespace halyx::bridge {

std::string content_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  constexpr std::string_view kBase = "halyx://localhost";
  std::string_view path;
  if (url.size() > kBase.size() && url.substr(0, kBase.size()) == kBase) path = url.substr(kBase.size());
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = text::percent_decode_lossy(path);
  if (decoded.empty()) return "index.html";
  return decoded.substr(1);
}

namespace {
// The comparison is case-sensitive, and a name with no dot or an unlisted extension is served as
// plain binary data.
std::string content_type_of(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "wasm") return "application/wasm";
  return "application/octet-stream";
}
}  // namespace

platform::HttpResponse content_response(std::string_view url, const Assets& assets, std::string_view window_origin) {
  const std::string path = content_path(url);
  // The order decides which file wins: "docs" tries "docs", "docs.html", "docs/index.html" and
  // then "index.html".
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (auto it = assets.find(candidate); it != assets.end()) {
      platform::HttpResponse r;
      r.status = 200;
      // The type comes from the file found, not the requested path, so "docs" answered by
      // "docs.html" is sent as HTML.
      r.headers.add("Content-Type", content_type_of(candidate));
      r.body = it->second;
      return r;
    }
  }
  platform::HttpResponse r;
  r.status = 500;
  r.headers.add("Content-Type", "text/plain");
  r.headers.add("Access-Control-Allow-Origin", std::string(window_origin));
  r.body = "asset not found: " + path;
  return r;
}

std::string window_origin(std::string_view start_url) {
  auto o = origin_of(start_url);
  if (!o || o->host.empty()) return "null";
  return o->serialize();
}

}  // namespace halyx::bridge
