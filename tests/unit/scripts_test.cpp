#include <gtest/gtest.h>

#include "halyx/bridge/scripts.hpp"
#include "halyx/core/text.hpp"

using namespace halyx::bridge;

TEST(Scripts, ValuePlaceholdersKeepEveryValueIntact) {
  EXPECT_EQ(js_value(boost::json::string("macos")), R"(JSON.parse('"macos"'))");
  EXPECT_EQ(js_value(boost::json::string(R"(it's a \ "q")")), R"(JSON.parse('"it\'s a \\\\ \\"q\\""'))");
  EXPECT_EQ(js_value(boost::json::object{{"pattern", "brownfield"}}), R"(JSON.parse('{"pattern":"brownfield"}'))");
  EXPECT_EQ(render("a __X__ b __X__ __Y__", {{"__X__", "1"}, {"__Y__", "__X__"}}), "a 1 b 1 __X__");
}

TEST(Scripts, TransportIsRenderedWithTheKeyAndNoPlaceholdersRemain) {
  const std::string key = "a'b\\c<>()[]{}@%$#.-:";
  const std::string t = render_transport_script(key, "linux");
  EXPECT_NE(t.find(R"(JSON.parse('"a\'b\\\\c<>()[]{}@%$#.-:"'))"), std::string::npos);
  EXPECT_NE(t.find(R"(JSON.parse('"plugin:__HALYX_CHANNEL__|fetch"'))"), std::string::npos);
  EXPECT_NE(t.find("function (message)"), std::string::npos);  // the payload encoder, inserted raw
  for (const std::string& text : {t, render_bundle(true, boost::json::object{{"pattern", "brownfield"}}, "")}) {
    EXPECT_EQ(text.find("__TEMPLATE_"), std::string::npos);
    EXPECT_EQ(text.find("__RAW_"), std::string::npos);
  }
  EXPECT_NE(render_bundle(true, boost::json::object{}, "").find("Object.freeze(Object.prototype)"), std::string::npos);
  EXPECT_EQ(render_bundle(false, boost::json::object{}, "").find("Object.freeze(Object.prototype)"), std::string::npos);
}

TEST(Text, DecodingAndNumbers) {
  EXPECT_EQ(halyx::text::percent_decode_lossy("a%20b%2"), "a b%2");
  EXPECT_EQ(halyx::text::percent_decode_lossy("%E2%82%AC%C3"), "\xE2\x82\xAC\xEF\xBF\xBD");
  EXPECT_EQ(halyx::text::utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // no surrogates
  EXPECT_EQ(halyx::text::parse_u32("+42"), 42u);
  EXPECT_EQ(halyx::text::parse_u32("4294967295"), 4294967295u);
  for (const char* bad : {"", "+", "-1", "4294967296", "1 ", "0x1", "++1"}) EXPECT_FALSE(halyx::text::parse_u32(bad)) << bad;
  EXPECT_EQ(halyx::text::json_quote("a\nb\"\x01"), R"("a\nb\"\u0001")");
}
