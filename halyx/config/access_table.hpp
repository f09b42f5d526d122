#pragma once
// The command access table: which grants admit a command key, called from a window and web view
// by a page of a given origin. Built once at start-up from the permission catalogue and the
// application's grants; read-only afterwards.
#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "halyx/core/result.hpp"

namespace halyx::acl {

struct ExecutionContext {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string url_pattern;  // Remote: a URL pattern (see url_pattern_match)
  friend bool operator==(const ExecutionContext&, const ExecutionContext&) = default;
};

struct AccessEntry {
  ExecutionContext context;
  std::vector<std::string> windows;   // glob patterns over the window label
  std::vector<std::string> webviews;  // glob patterns over the web view label
  std::optional<std::uint64_t> scope_id;
  friend bool operator==(const AccessEntry&, const AccessEntry&) = default;
};

struct ResolvedScope {
  std::vector<boost::json::value> allow;
  std::vector<boost::json::value> deny;
};

struct Permission {
  std::optional<std::uint64_t> version;
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<boost::json::value>> scope_allow;
  std::optional<std::vector<boost::json::value>> scope_deny;
  std::optional<std::vector<std::string>> platforms;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // references: "allow-x", or "manifest:key:name"
};

struct Manifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> sets;
  std::optional<boost::json::value> global_scope_schema;
};

using Catalogue = std::map<std::string, Manifest>;

// A grant: permission references for pages of one context in matching windows and web views.
struct Capability {
  std::string identifier;
  ExecutionContext context;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> permissions;
};

// Who calls: a local page, or a remote one with its address.
struct Origin {
  bool local = true;
  std::string url;
};

struct AccessTable {
  bool app_permissions = false;
  std::map<std::string, std::vector<AccessEntry>> allowed;
  std::map<std::string, std::vector<AccessEntry>> denied;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope> global_scopes;
  Catalogue catalogue;

  // The entries that admit the call, in table order, or nothing. Denials win.
  std::optional<std::vector<AccessEntry>> resolve(const std::string& key, const std::string& window,
                                                  const std::string& webview, const Origin& origin) const;
};

// Every command of each plugin gets an "allow-" and a "deny-" permission (underscores as hyphens).
Manifest manifest_for_commands(const std::vector<std::string>& commands, std::vector<std::string> default_set);

// Expands each capability's references (sets into their members, permissions into their commands)
// into command keys "plugin:<plugin>|<command>", the plugin being the manifest key without "core:".
// A reference to a manifest, set or permission the catalogue does not have fails, naming the grant
// and the reference: grants are compiled in, so a wrong name is a mistake of the build.
Result<AccessTable> build_access_table(Catalogue catalogue, const std::vector<Capability>& capabilities);

// The permission catalogue of the built-in plugins (and the "log" and "tray" manifests pages may ask for).
Catalogue core_catalogue();

// Shell-style glob over the whole text: case-sensitive, "*" crosses "/", no special leading dot. A
// pattern or text holding a NUL matches nothing.
bool glob_match(const std::string& pattern, const std::string& text);

// A page address against a URL pattern "scheme://host[:port][/path][?query][#fragment]", component
// by component, so that a wildcard never crosses from one part into another: "*" in the host matches
// within the host only, a port must be the same after default ports are removed ("*": any), and a
// path, query or fragment the pattern leaves out matches any. Scheme and host compare without
// regard to case. A pattern that is not of this form matches nothing.
bool url_pattern_match(std::string_view pattern, std::string_view url);

}  // namespace halyx::acl
