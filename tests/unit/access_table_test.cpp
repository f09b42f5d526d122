/*
 * Checks which plugin commands a page may call. One half reads the table generated for the
 * application, through the shared `table()`, and pins its contents and lookups. The other half
 * builds small tables with `build_access_table` from hand-made catalogues and grants, then asks
 * `resolve` about a command key, window label, web view label and origin. The pattern matchers
 * `glob_match` and `url_pattern_match` are also called directly, so a failed lookup can be told
 * apart from a failed match.
 */
#include <gtest/gtest.h>

#include <set>

#include "halyx/config/access_table.hpp"
#include "quorvane/app_context.hpp"

using namespace halyx::acl;

namespace {
// Built on the first call and kept for the whole run, so the tests that read it share one table
// and must leave it unchanged, which the const reference enforces.
const AccessTable& table() {
  static const AccessTable t = quorvane::generate_context().access_table;
  return t;
}
// The flag marks the page as local. Entries with a Local context accept it, while an
// `Origin{false, ...}` has to be matched by its address against a Remote pattern.
const Origin kLocal{true, "https://app.example/"};
}  // namespace

TEST(AccessTable, AllowsExactlyTheNinetyTwoCommandsOfCoreDefault) {
  const auto& t = table();
  // The total is the sum of the per-plugin counts expected below: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4
  // + 28 = 92. Change both when the default grants change.
  ASSERT_EQ(t.allowed.size(), 92u);
  EXPECT_TRUE(t.denied.empty());
  EXPECT_FALSE(t.app_permissions);
  std::map<std::string, int> per_plugin;
  for (const auto& [key, entries] : t.allowed) {
    // Skips the seven characters of `plugin:` and stops before the bar. In `plugin:window|title`
    // the bar is at 13, so 13 - 7 = 6 characters, `window`, are taken.
    per_plugin[key.substr(7, key.find('|') - 7)]++;
    ASSERT_EQ(entries.size(), 1u) << key;
    // Compares the whole entry, so a grant widened to another window, web view or context fails
    // here even though the number of commands stays the same.
    EXPECT_EQ(entries[0], (AccessEntry{{ExecutionContext::Kind::Local, ""}, {"main"}, {}, std::nullopt})) << key;
  }
  // Whole maps are compared: a command moved from one plugin to another fails here although the
  // total is still 92.
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"path", 8},
                                                    {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 28}}));
  // A key in the table gives permission and says nothing about a handler:
  // command_catalogue_test.cpp lists `app|register_listener` as failing as an unknown command.
  for (const char* key : {"plugin:window|internal_toggle_maximize", "plugin:webview|internal_toggle_devtools",
                          "plugin:app|register_listener", "plugin:tray|set_show_menu_on_left_click",
                          "plugin:window|activity_name", "plugin:menu|set_as_help_menu_for_nsapp"}) {
    EXPECT_TRUE(t.allowed.count(key)) << key;
  }
  // Present in none of the default grants. A page that needs one of these requires a grant that
  // names it.
  for (const char* key : {"plugin:window|set_title", "plugin:window|close", "plugin:webview|create_webview_window",
                          "plugin:log|log", "plugin:app|app_hide", "plugin:webview|print", "plugin:window|start_dragging"}) {
    EXPECT_FALSE(t.allowed.count(key)) << key;
  }
}

TEST(AccessTable, CatalogueHoldsElevenManifestsAndThreeHundredTwentyEightPermissions) {
  const auto& c = table().catalogue;
  ASSERT_EQ(c.size(), 11u);
  std::size_t permissions = 0;
  for (const auto& [key, manifest] : c) {
    permissions += manifest.permissions.size();
    // Stops the test when the default set is absent, because the next line dereferences it.
    ASSERT_TRUE(manifest.default_set) << key;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_TRUE(manifest.sets.empty());
    for (const auto& [id, p] : manifest.permissions) {
      EXPECT_EQ(id, p.identifier);
      // A permission either allows one command or denies one, never both, so the allow and deny
      // forms of a command are separate entries and both count towards the 328.
      EXPECT_EQ(p.commands_allow.size() + p.commands_deny.size(), 1u) << id;
    }
  }
  EXPECT_EQ(permissions, 328u);
  // Permission names use hyphens and command names underscores: `deny-set-title` refuses
  // `set_title`.
  const auto& deny = c.at("core:window").permissions.at("deny-set-title");
  EXPECT_TRUE(deny.commands_allow.empty());
  EXPECT_EQ(deny.commands_deny, std::vector<std::string>{"set_title"});
}

// The labels go in as window first, web view second. `Main` and `main2` fail because the pattern
// `main` has no wildcard and case counts, in the plugin name as well. The remote page fails
// because the entry's context is Local.
TEST(AccessTable, ResolvesByContextWindowLabelAndExactKey) {
  const auto& t = table();
  EXPECT_TRUE(t.resolve("plugin:window|title", "main", "main", kLocal));
  EXPECT_TRUE(t.resolve("plugin:window|title", "main", "anything", kLocal));  // the window pattern decides
  EXPECT_FALSE(t.resolve("plugin:window|title", "Main", "main", kLocal));
  EXPECT_FALSE(t.resolve("plugin:window|title", "main2", "main", kLocal));
  EXPECT_FALSE(t.resolve("plugin:Window|title", "main", "main", kLocal));
  EXPECT_FALSE(t.resolve("plugin:window|title", "main", "main", Origin{false, "https://other.example/"}));
  EXPECT_FALSE(t.resolve("plugin:window|set_title", "main", "main", kLocal));
  EXPECT_TRUE(t.resolve("plugin:tray|new", "main", "main", kLocal));
}

TEST(AccessTable, GrantsWithPatternsRemoteContextsAndDenials) {
  Catalogue c;
  // Creates an allow and a deny permission for both commands, with a default set that holds
  // `allow-read` alone.
  c["core:demo"] = manifest_for_commands({"read", "write"}, {"allow-read"});
  // A set may name another manifest's set. `core:default` leads to `core:demo:default` and from
  // there to `allow-read`, so grant `a` has to name `allow-write` itself.
  c["core"] = Manifest{PermissionSet{"default", "", {"core:demo:default"}}, {}, {}, std::nullopt};
  // Grants for the same command are merged under one key: `read` gets an entry from `a` and one
  // from `b`. The denial in `c` names the window `locked`, yet the write lookup for `main` further
  // down expects a refusal, so a denial is not limited to the windows of its grant.
  const AccessTable t = *build_access_table(
      c, {Capability{"a", {ExecutionContext::Kind::Local, ""}, {"doc-*", "[mM]ain"}, {"view?"}, {"core:default", "core:demo:allow-write"}},
          Capability{"b", {ExecutionContext::Kind::Remote, "https://*.example.org/*"}, {"*"}, {}, {"core:demo:allow-read"}},
          Capability{"c", {ExecutionContext::Kind::Local, ""}, {"locked"}, {}, {"core:demo:deny-write"}}});
  EXPECT_EQ(t.allowed.size(), 2u);
  EXPECT_TRUE(t.resolve("plugin:demo|read", "doc-a/b", "x", kLocal));  // "*" crosses "/"
  EXPECT_TRUE(t.resolve("plugin:demo|read", "Main", "x", kLocal));
  // Window `x` fits no window pattern of `a`; the web view label `view1` is enough. `view12` fails
  // because `?` stands for exactly one character.
  EXPECT_TRUE(t.resolve("plugin:demo|read", "x", "view1", kLocal));
  EXPECT_FALSE(t.resolve("plugin:demo|read", "x", "view12", kLocal));
  // Window `Main` fits the patterns of both grants, but the remote origin rules out `a`, which
  // leaves the single entry from `b`.
  EXPECT_EQ(t.resolve("plugin:demo|read", "Main", "x", Origin{false, "https://a.example.org/p"})->size(), 1u);
  EXPECT_FALSE(t.resolve("plugin:demo|read", "Main", "x", Origin{false, "https://a.example.com/p"}));
  // A matching denial wins over any grant.
  EXPECT_FALSE(t.resolve("plugin:demo|write", "main", "x", kLocal));
  // A leading dot is an ordinary character, unlike in a shell, where `*` skips hidden names by
  // default.
  EXPECT_TRUE(glob_match(".hidden", ".hidden"));
  EXPECT_TRUE(glob_match("*", ".hidden"));
  // A NUL ends nothing early: the whole text is matched, and a NUL is in no label or pattern.
  EXPECT_FALSE(glob_match("main", std::string("main\0x", 6)));
  // The explicit length 6 keeps the NUL and the star in the pattern; built from the bare literal,
  // the string would end at `main` and match.
  EXPECT_FALSE(glob_match(std::string("main\0*", 6), "main"));
}

// The error has to name the grant, the full reference and the part that was not found.
// `core:window:allow-tittle` splits at its last colon into manifest `core:window` and name
// `allow-tittle`. An absent manifest has its own text, and a null `error` marks the case that must
// succeed.
TEST(AccessTable, AGrantNamingWhatTheCatalogueLacksFailsWithTheName) {
  const Capability base{"main-capability", {ExecutionContext::Kind::Local, ""}, {"main"}, {}, {}};
  struct Case {
    const char* reference;
    const char* error;
  } cases[] = {
      {"core:window:allow-tittle",
       "grant `main-capability` names `core:window:allow-tittle`, but manifest `core:window` has no permission or set "
       "`allow-tittle`"},
      {"core:nope:default", "grant `main-capability` names `core:nope:default`, but there is no manifest `core:nope`"},
      {"core:app:allow-name", nullptr},
  };
  for (const auto& c : cases) {
    Capability grant = base;
    // The valid `core:default` comes first, so the failure has to come from the second reference.
    grant.permissions = {"core:default", c.reference};
    auto t = build_access_table(core_catalogue(), {grant});
    if (c.error) {
      ASSERT_FALSE(t) << c.reference;
      EXPECT_EQ(t.error(), c.error);
    } else {
      EXPECT_TRUE(t) << c.reference;
    }
  }
}

TEST(AccessTable, RemotePatternsMatchSchemeHostPortAndPathSeparately) {
  struct Case {
    const char* pattern;
    const char* url;
    bool match;
  } cases[] = {
      {"https://*.example.org/*", "https://a.example.org/x", true},
      {"https://*.example.org/*", "https://a.b.example.org/x/y?q#f", true},
      {"https://*.example.org/*", "https://A.Example.ORG/x", true},
      // A wildcard never crosses from one part of the address into another.
      {"https://*.example.org/*", "https://evil.com/.example.org/x", false},
      {"https://*.example.org/*", "https://evil.com/?.example.org/", false},
      {"https://*.example.org/*", "https://evil.com#.example.org/x", false},
      {"https://*.example.org/*", "https://a.example.org.evil.com/x", false},
      {"https://*.example.org/*", "https://a.example.org@evil.com/x", false},
      {"https://*.example.org/*", "https://example.org/x", false},
      {"https://*.example.org/*", "http://a.example.org/x", false},
      {"https://*.example.org/*", "https://a.example.org:8443/x", false},
      {"https://*.example.org/*", "https://a.example.org:443/x", true},  // the default port
      {"https://app.example.org:*/*", "https://app.example.org:8443/x", true},
      {"https://app.example.org/docs/*", "https://app.example.org/docs/a/b", true},
      {"https://app.example.org/docs/*", "https://app.example.org/doc", false},
      {"https://app.example.org", "https://app.example.org/any/path?q", true},  // no path: any
      {"https://app.example.org/?a=*", "https://app.example.org/?b=1", false},
      {"*://app.example.org/*", "http://app.example.org/", true},
      {"not a pattern", "https://app.example.org/", false},
      {"https://user@app.example.org/*", "https://app.example.org/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_pattern_match(c.pattern, c.url), c.match) << c.pattern << " ~ " << c.url;
}
