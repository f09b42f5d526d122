#include "halyx/config/access_table.hpp"

#include <fnmatch.h>

#include "halyx/core/command_key.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace halyx::acl {

bool glob_match(const std::string& pattern, const std::string& text) {
  return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

namespace {

bool context_matches(const ExecutionContext& ctx, const Origin& origin) {
  if (ctx.kind == ExecutionContext::Kind::Local) return origin.local;
  return !origin.local && glob_match(ctx.url_pattern, origin.url);
}

bool any_match(const std::vector<std::string>& patterns, const std::string& label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) { return glob_match(p, label); });
}

std::string hyphenated(std::string s) {
  std::replace(s.begin(), s.end(), '_', '-');
  return s;
}

}  // namespace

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
    if (context_matches(e.context, origin) && (any_match(e.webviews, webview) || any_match(e.windows, window))) {
      out.push_back(e);
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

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
    std::set<std::string> seen;  // references already expanded for this grant
    std::function<void(const std::string&, const std::string&)> expand = [&](const std::string& manifest_key,
                                                                              const std::string& reference) {
      std::string key = manifest_key;
      std::string name = reference;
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
      const std::string plugin = key.rfind("core:", 0) == 0 ? key.substr(5) : key;
      for (const auto& c : p->second.commands_allow) table.allowed[plugin_command_key(plugin, c)].push_back(entry);
      for (const auto& c : p->second.commands_deny) table.denied[plugin_command_key(plugin, c)].push_back(entry);
    };
    for (const auto& reference : cap.permissions) expand("", reference);
    if (!error.empty()) return fail(std::move(error));
  }
  table.catalogue = std::move(catalogue);
  return table;
}

}  // namespace halyx::acl
