// The JSON reader for what pages send: exact numbers, keys given twice, nesting.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cstring>
#include <random>

#include "halyx/core/json_parse.hpp"

using halyx::json::parse;

TEST(JsonParse, DoublesAreReadCorrectlyRoundedAndWrittenBackTheSame) {
  // Texts as JavaScript writes the numbers (shortest round trip); each must come back unchanged.
  for (const char* text : {"0.9126596479044763", "0.36656496284945483", "5e-324", "1.7976931348623157e+308",
                           "2.2250738585072014e-308", "0.1", "1.0000000000000002", "9007199254740993.5",
                           "-0.30000000000000004", "4.35667867e-10", "1e+23", "8.98846567431158e+307"}) {
    auto v = parse(text);
    ASSERT_TRUE(v) << text;
    ASSERT_TRUE(v->is_double()) << text;
    double expected = 0;
    std::sscanf(text, "%lf", &expected);  // glibc's conversion is correctly rounded
    EXPECT_EQ(std::memcmp(&expected, &v->get_double(), sizeof expected), 0) << text;
    EXPECT_EQ(parse(boost::json::serialize(*v))->get_double(), expected) << text;
  }
  // Random doubles as their shortest text: every one survives the reading.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 2000; ++i) {
    const double d = unit(rng);
    const std::string text = boost::json::serialize(boost::json::value(d));
    ASSERT_EQ(parse(text)->get_double(), d) << text;
  }
}

TEST(JsonParse, IntegersStayIntegersAndNumbersInsideValuesAreExactToo) {
  EXPECT_EQ(parse("9007199254740993")->as_int64(), 9007199254740993);  // beyond 2^53
  EXPECT_EQ(parse("18446744073709551615")->as_uint64(), 18446744073709551615u);
  EXPECT_EQ(parse("-9223372036854775808")->as_int64(), INT64_MIN);
  auto v = parse(R"({"a": [0.9126596479044763, {"b": 0.36656496284945483}]})");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->at("a").at(0).as_double(), 0.9126596479044763);
  EXPECT_EQ(v->at("a").at(1).at("b").as_double(), 0.36656496284945483);
}

TEST(JsonParse, KeysGivenTwiceDepthAndSyntax) {
  constexpr const char* kAccepted = "";
  constexpr const char* kSyntax = "<the reader's syntax message>";
  struct Case {
    std::string text;
    const char* outcome;
  } cases[] = {
      {R"({"a": 1, "a": 2})", "duplicate field `a`"},
      {R"({"x": {"title": "a", "title": "b"}})", "duplicate field `title`"},
      {R"([{"a": 1}, {"a": 2}])", kAccepted},  // the same key in two objects
      {R"({"a": {"a": 1}})", kAccepted},
      {std::string(512, '[') + std::string(512, ']'), kAccepted},
      {std::string(513, '[') + std::string(513, ']'), "JSON nested deeper than 512 levels"},
      {"1e400", "number out of range"},  // past any double: it could only be written on as "Infinity"
      {R"({"v": [-1e309]})", "number out of range"},
      {"1e-400", kAccepted},  // below the smallest double: zero, as JavaScript reads it
      {"{\"a\": 1", kSyntax},
      {"1 2", kSyntax},
  };
  for (const auto& c : cases) {
    auto v = parse(c.text);
    const std::string shown = c.text.substr(0, 40);
    if (c.outcome == kAccepted) {
      EXPECT_TRUE(v) << shown << ": " << v.error();
    } else if (c.outcome == kSyntax) {
      EXPECT_FALSE(v) << shown;
    } else {
      ASSERT_FALSE(v) << shown;
      EXPECT_EQ(v.error(), c.outcome);
    }
  }
  EXPECT_EQ(halyx::json::parse_detailed(R"({"a": 1, "a": 2})").error().kind, halyx::json::ParseFailure::Content);
  EXPECT_EQ(halyx::json::parse_detailed("{").error().kind, halyx::json::ParseFailure::Syntax);
}
