#include <gtest/gtest.h>

#include "halyx/bridge/channel.hpp"
#include "halyx/bridge/content_scheme.hpp"
#include "halyx/bridge/scripts.hpp"
#include "halyx/core/command_key.hpp"
#include "halyx/core/js.hpp"
#include "halyx/core/origin.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/core/text.hpp"

using namespace halyx::bridge;
using halyx::scripts::render;

TEST(Scripts, ValuePlaceholdersKeepEveryValueIntact) {
  using halyx::js::value;
  EXPECT_EQ(value(boost::json::string("macos")), R"(JSON.parse('"macos"'))");
  EXPECT_EQ(value(boost::json::string(R"(it's a \ "q")")), R"(JSON.parse('"it\'s a \\\\ \\"q\\""'))");
  EXPECT_EQ(value(boost::json::object{{"pattern", "brownfield"}}), R"(JSON.parse('{"pattern":"brownfield"}'))");
}

TEST(Scripts, RenderingIsOnePassOverTheTemplate) {
  // Inserted text is never searched again, whatever it holds.
  EXPECT_EQ(render("a __X__ b __X__ __Y__", {{"__X__", "1"}, {"__Y__", "__X__"}}), "a 1 b 1 __X__");
  EXPECT_EQ(render("__X____Y__", {{"__Y__", "__X__"}, {"__X__", "__Y__"}}), "__Y____X__");
  EXPECT_EQ(render("[__A__|__AB__]", {{"__A__", "a"}, {"__AB__", "ab"}}), "[a|ab]");
  EXPECT_EQ(render("no placeholders", {{"__X__", "1"}}), "no placeholders");
  EXPECT_THROW(render("x", {{"", "1"}}), std::logic_error);
  // An event script, with values equal to its own placeholders.
  const std::string listened = render(halyx::scripts::source("event_listen"), {{"__RAW_event__", "'__RAW_handler__'"},
                                                                              {"__RAW_event_id__", "1"},
                                                                              {"__RAW_target__", "\"__RAW_event__\""},
                                                                              {"__RAW_handler__", "2"}});
  EXPECT_NE(listened.find("const event = '__RAW_handler__';"), std::string::npos) << listened;
  EXPECT_NE(listened.find(R"({ target: "__RAW_event__", handlerId: 2 })"), std::string::npos) << listened;
}

TEST(Scripts, EmitterForms) {
  using namespace halyx::js;
  EXPECT_EQ(string_literal("a'b\"\n\u2028"), "\"a'b\\\"\\n\u2028\"");
  EXPECT_EQ(byte_array(std::vector<std::uint8_t>{}), "[]");
  EXPECT_EQ(byte_array(std::vector<std::uint8_t>{0, 7, 255}), "[0,7,255]");
  EXPECT_EQ(callback(4294967295u, "{ end: true }"), "window.__HALYX_INTERNALS__.runCallback(4294967295, { end: true })");
  EXPECT_EQ(json_parse(R"({"a":"'\\"})"), R"(JSON.parse('{"a":"\'\\\\"}'))");
  // JSON may break lines between its tokens; a string literal may not hold a raw line break.
  EXPECT_EQ(json_parse("[1,\r\n2]"), R"(JSON.parse('[1,\r\n2]'))");
}

TEST(CommandKeys, BuiltAndReadInOnePlace) {
  EXPECT_EQ(halyx::plugin_command_key("window", "title"), "plugin:window|title");
  EXPECT_EQ(halyx::plugin_command_key(kChannelPluginName, "fetch"), kChannelFetchCommand);
  struct Case {
    const char* key;
    bool plugin;
    const char* name;
    const char* command;
  } cases[] = {
      {"plugin:window|title", true, "window", "title"},
      {"plugin:window|title|extra", true, "window", "title"},
      {"plugin:window", true, "window", ""},
      {"plugin:|x", true, "", "x"},
      {"hello", false, "", ""},
      {"Plugin:window|title", false, "", ""},
  };
  for (const auto& c : cases) {
    auto parsed = halyx::parse_plugin_command_key(c.key);
    ASSERT_EQ(parsed.has_value(), c.plugin) << c.key;
    if (!parsed) continue;
    EXPECT_EQ(parsed->plugin, c.name) << c.key;
    EXPECT_EQ(parsed->command, c.command) << c.key;
  }
}

TEST(Origins, SchemeHostAndPortWithoutDefaultPorts) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: none
  } cases[] = {
      {"https://App.Example.com:443/x?y#z", "https://app.example.com"},
      {"http://h:80/", "http://h"},
      {"https://h:8443/", "https://h:8443"},
      {"wss://h:443", "wss://h"},
      {"halyx://localhost/index.html", "halyx://localhost"},
      {"data:text/html,x", nullptr},
      {"not a url", nullptr},
  };
  for (const auto& c : cases) {
    auto o = halyx::origin_of(c.url);
    if (!c.origin) {
      EXPECT_FALSE(o) << c.url;
    } else {
      ASSERT_TRUE(o) << c.url;
      EXPECT_EQ(o->serialize(), c.origin) << c.url;
    }
  }
  EXPECT_EQ(window_origin("https://h:443/"), "https://h");
  EXPECT_EQ(window_origin("HTTPS://App.Example.com:8443/x"), "https://app.example.com:8443");  // as pages send it
  EXPECT_EQ(window_origin("about:blank"), "null");
}

TEST(Scripts, TransportIsRenderedWithTheKeyAndNoPlaceholdersRemain) {
  const std::string key = "a'b\\c<>()[]{}@%$#.-:";
  const std::string t = render_transport_script(key, "linux");
  EXPECT_NE(t.find(R"(JSON.parse('"a\'b\\\\c<>()[]{}@%$#.-:"'))"), std::string::npos);
  EXPECT_NE(t.find(R"(JSON.parse('"plugin:__HALYX_CHANNEL__|fetch"'))"), std::string::npos);
  // The page's half carries no key: the payload encoder, inserted raw, and nothing rendered per run.
  const std::string page = render_page_transport_script();
  EXPECT_NE(page.find("function (message, asJson)"), std::string::npos);
  EXPECT_EQ(page.find("JSON.parse('"), std::string::npos);
  for (const std::string& text : {t, page, render_bundle(true, boost::json::object{{"pattern", "brownfield"}}, "")}) {
    EXPECT_EQ(text.find("__TEMPLATE_"), std::string::npos);
    EXPECT_EQ(text.find("__RAW_"), std::string::npos);
  }
  EXPECT_NE(render_bundle(true, boost::json::object{}, "").find("Object.freeze(Object.prototype)"), std::string::npos);
  EXPECT_EQ(render_bundle(false, boost::json::object{}, "").find("Object.freeze(Object.prototype)"), std::string::npos);
}

// The key is in exactly one script of a web view's list, and that one runs in the bridge's own world;
// every script of the page's world, the web view's own included, is free of it.
TEST(Scripts, TheInvokeKeyGoesOnlyToTheBridgesOwnWorld) {
  const std::string key = "0123456789abcdefghij";
  BootstrapInputs in;
  in.transport_script = render_transport_script(key, "linux");
  in.pattern = "brownfield";
  in.plugin_scripts = {{std::string(halyx::scripts::source("webview_print")), true}};
  WebviewScripts w{"main", "main", true, {{"window.extra = 1;", true}}};
  const auto list = bootstrap_scripts(in, w);
  int with_key = 0;
  for (const auto& s : list) {
    if (s.source.find(key) == std::string::npos) continue;
    ++with_key;
    EXPECT_EQ(s.world, halyx::platform::ScriptWorld::Bridge);
  }
  EXPECT_EQ(with_key, 1);
  for (const auto& s : list) {
    if (s.world == halyx::platform::ScriptWorld::Bridge) continue;
    // Strict throughout: every script of the page's world starts with its directive or is wrapped in a
    // scope that does (the web view's own scripts are the page's business).
    if (s.source == "window.extra = 1;") continue;
    EXPECT_NE(s.source.find("'use strict'"), std::string::npos) << s.source.substr(0, 80);
  }
}

TEST(Text, DecodingAndNumbers) {
  EXPECT_EQ(halyx::text::percent_decode_lossy("a%20b%2"), "a b%2");
  EXPECT_EQ(halyx::text::percent_decode_lossy("%E2%82%AC%C3"), "\xE2\x82\xAC\xEF\xBF\xBD");
  EXPECT_EQ(halyx::text::utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // no surrogates
  EXPECT_EQ(halyx::text::parse_u32("+42"), 42u);
  EXPECT_EQ(halyx::text::parse_u32("4294967295"), 4294967295u);
  for (const char* bad : {"", "+", "-1", "4294967296", "1 ", "0x1", "++1"}) EXPECT_FALSE(halyx::text::parse_u32(bad)) << bad;
  EXPECT_EQ(halyx::text::json_quote("a\nb\"\x01"), R"("a\nb\"\u0001")");
  // Header names: ASCII letters alone fold; the length must match.
  EXPECT_TRUE(halyx::text::iequals("Halyx-Invoke-Key", "halyx-INVOKE-key"));
  for (auto [a, b] : {std::pair{"Origin", "Origin "}, {"a[", "A{"}, {"\xC3\x89", "\xC3\xA9"}, {"", "x"}})
    EXPECT_FALSE(halyx::text::iequals(a, b)) << a;
}

// Queued scripts become as few evaluations as the size bound allows, in order; one that would pass
// the bound starts the next evaluation, and a script on its own stays as it is.
TEST(Scripts, QueuedScriptsAreJoinedUpToTheBoundInOrder) {
  using halyx::js::batch;
  const std::string big(100, 'x');
  const auto out = batch({"one()", "two()", big, "three()", "four()"}, 60);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_LT(out[0].find("one()"), out[0].find("two()"));
  EXPECT_EQ(out[1], big);  // longer than the bound: alone, unchanged
  EXPECT_LT(out[2].find("three()"), out[2].find("four()"));
  // Each joined script runs in a block of its own, whose error is reported as an uncaught one; a
  // page's reportError that throws stops nothing after it.
  EXPECT_EQ(out[0].find("try {\none()\n} catch (e) { try { reportError(e); } catch (_) {} }\n"), 0u);
  EXPECT_EQ(batch({"only()"}, 60), std::vector<std::string>{"only()"});
  EXPECT_TRUE(batch({}, 60).empty());
}
