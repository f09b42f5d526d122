/*
 * Decides which commands a page may call. build_access_table expands the references of each
 * capability into two maps, allowed and denied, from command key to entries; resolve then looks a
 * key up, denials first, and filters the entries by the caller's origin and labels. Sets and
 * permissions are flattened while building, so a lookup deals only with final command keys.
 */
#include "halyx/config/access_table.hpp"

#include <fnmatch.h>

#include <boost/url/parse.hpp>

#include "halyx/core/command_key.hpp"
#include "halyx/core/origin.hpp"
#include "halyx/core/text.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace halyx::acl {

bool glob_match(const std::string& pattern, const std::string& text) {
  // The matcher reads C strings: a NUL would end either text early ("main\0x" would pass as "main").
  if (pattern.find('\0') != std::string::npos || text.find('\0') != std::string::npos) return false;
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

namespace {

// An absent path, query or fragment matches any value, while a present but empty one matches only
// an empty value. An empty port stands for the scheme's default.
struct PatternParts {
  std::string scheme, host, port;
  std::optional<std::string> path, query, fragment;
};

// Splits a URL pattern at its delimiters (wildcards are not URL characters, so no URL parser).
std::optional<PatternParts> split_pattern(std::string_view p) {
  const auto sep = p.find("://");
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  PatternParts out;
  out.scheme = text::ascii_lower(p.substr(0, sep));
  std::string_view rest = p.substr(sep + 3);
  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  // The last colon starts a port only if no "]" follows it: "[::1]" stays whole, and "[::1]:8080"
  // splits into "[::1]" and "8080".
  if (const auto colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    out.port = std::string(authority.substr(colon + 1));
  }
  if (host.empty()) return std::nullopt;
  out.host = text::ascii_lower(host);
  if (out.port == default_port(out.scheme)) out.port.clear();
  // The fragment is cut off before the query, because a "?" after "#" belongs to the fragment:
  // "/a#b?c" has the fragment "b?c" and no query.
  const auto hash = rest.find('#');
  if (hash != std::string_view::npos) {
    out.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const auto query = rest.find('?');
  if (query != std::string_view::npos) {
    out.query = std::string(rest.substr(query + 1));
    rest = rest.substr(0, query);
  }
  if (!rest.empty()) out.path = std::string(rest);
  return out;
}

bool part_matches(const std::optional<std::string>& pattern, std::string_view value) {
  return !pattern || glob_match(*pattern, std::string(value));
}

}  // namespace

// Path, query and fragment are compared in percent-encoded form, so a pattern must spell a space
// as "%20". A pattern or URL that cannot be split matches nothing.
bool url_pattern_match(std::string_view pattern, std::string_view url) {
  const auto p = split_pattern(pattern);
  const auto u = boost::urls::parse_uri(url);
  const auto o = origin_of(url);
  if (!p || !u || !o) return false;
  if (!glob_match(p->scheme, o->scheme) || !glob_match(p->host, o->host)) return false;
  // The port is compared as text, with "*" alone as wildcard; a pattern without a port does not
  // match every port.
  if (p->port != "*" && p->port != o->port) return false;
  const std::string path = u->encoded_path().empty() ? "/" : std::string(u->encoded_path());
  return part_matches(p->path, path) && part_matches(p->query, u->encoded_query()) &&
         part_matches(p->fragment, u->encoded_fragment());
}

namespace {

// The two kinds exclude each other: a local page is never admitted by a URL pattern, even one that
// fits its address.
bool context_matches(const ExecutionContext& ctx, const Origin& origin) {
  if (ctx.kind == ExecutionContext::Kind::Local) return origin.local;
  return !origin.local && url_pattern_match(ctx.url_pattern, origin.url);
}

bool any_match(const std::vector<std::string>& patterns, const std::string& label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return glob_match(p, label); });
}

std::string hyphenated(std::string s) {
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

}  // namespace

// A denial is tested by origin alone, so it blocks the key in every window and web view, whatever
// labels its grant lists. No value means not admitted; whether that stops the call is up to
// checked_by_access_table.
std::optional<std::vector<AccessEntry>> AccessTable::resolve(const std::string& key, const std::string& window,
                                                             const std::string& webview, const Origin& origin) const {
  if (auto d = denied.find(key); d != denied.end()) {
    for (const auto& e : d->second)
      if (context_matches(e.context, origin)) return std::nullopt;
  }
  auto a = allowed.find(key);
  if (a == allowed.end()) return std::nullopt;
  std::vector<AccessEntry> out;
  for (const auto& e : a->second) {
    // One matching label is enough, either the web view's or the window's. A grant with both lists
    // empty admits nobody.
    if (context_matches(e.context, origin) && (any_match(e.webviews, webview) || any_match(e.windows, window))) {
      out.push_back(e);
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Only the identifier is hyphenated: "read_file" gives "allow-read-file" and "deny-read-file", but
// the command inside stays "read_file".
Manifest manifest_for_commands(const std::vector<std::string>& commands, std::vector<std::string> default_set) {
  Manifest m;
  m.default_set = PermissionSet{"default", "", std::move(default_set)};
  for (const auto& c : commands) {
    Permission allow;
    allow.identifier = "allow-" + hyphenated(c);
    allow.commands_allow = {c};
    Permission deny;
    deny.identifier = "deny-" + hyphenated(c);
    deny.commands_deny = {c};
    m.permissions.emplace(allow.identifier, allow);
    m.permissions.emplace(deny.identifier, deny);
  }
  return m;
}

Result<AccessTable> build_access_table(Catalogue catalogue, const std::vector<Capability>& capabilities) {
  AccessTable table;
  std::string error;
  for (const Capability& cap : capabilities) {
    const AccessEntry entry{cap.context, cap.windows, cap.webviews, std::nullopt};
    // Ends the recursion when sets name each other, and keeps a permission reached through two
    // sets from adding its entries twice. It starts afresh for each grant.
    std::set<std::string> seen;  // references already expanded for this grant
    std::function<void(const std::string&, const std::string&)> expand = [&](const std::string& manifest_key,
                                                                              const std::string& reference) {
      std::string key = manifest_key;
      std::string name = reference;
      // The split is at the last colon: "core:window:allow-close" is "allow-close" in manifest
      // "core:window". A name without a colon stays in the manifest of the set that lists it.
      if (const auto colon = reference.rfind(':'); colon != std::string::npos) {
        key = reference.substr(0, colon);
        name = reference.substr(colon + 1);
      }
      if (!seen.insert(key + ":" + name).second || !error.empty()) return;
      auto m = catalogue.find(key);
      if (m == catalogue.end()) {
        error = "grant `" + cap.identifier + "` names `" + reference + "`, but there is no manifest `" + key + "`";
        return;
      }
      const Manifest& manifest = m->second;
      const PermissionSet* set = nullptr;
      // Sets are looked up before permissions, so a set hides a permission of the same name.
      if (name == "default" && manifest.default_set) set = &*manifest.default_set;
      else if (auto s = manifest.sets.find(name); s != manifest.sets.end()) set = &s->second;
      if (set) {
        for (const auto& member : set->permissions) expand(key, member);
        return;
      }
      auto p = manifest.permissions.find(name);
      if (p == manifest.permissions.end()) {
        error = "grant `" + cap.identifier + "` names `" + reference + "`, but manifest `" + key +
                "` has no permission or set `" + name + "`";
        return;
      }
      // "core:window" registers its commands under the plugin name "window"; other keys are used
      // whole.
      const std::string plugin = key.rfind("core:", 0) == 0 ? key.substr(5) : key;
      for (const auto& c : p->second.commands_allow) table.allowed[plugin_command_key(plugin, c)].push_back(entry);
      for (const auto& c : p->second.commands_deny) table.denied[plugin_command_key(plugin, c)].push_back(entry);
    };
    // References without a colon start in the manifest whose key is empty. The first error stops
    // further expansion, and no partial table is returned.
    for (const auto& reference : cap.permissions) expand("", reference);
    if (!error.empty()) return fail(std::move(error));
  }
  // Moved only now, because the expansion above reads the catalogue through references and
  // pointers.
  table.catalogue = std::move(catalogue);
  return table;
}

}  // namespace halyx::acl
