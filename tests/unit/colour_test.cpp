/*
 * Runs JSON values through `parse_color` and checks the resulting red, green, blue and alpha, or
 * the exact error text. Strings are read as hex digits, and arrays and objects as numeric
 * components.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "halyx/config/colour.hpp"

using halyx::config::Color;
using halyx::config::parse_color;

namespace {
// The length is judged after one leading `#` is removed: `##fff` leaves four characters and gets
// this text.
constexpr const char* kLengthText =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";
}

// Three digits are doubled, so `a1b` gives aa, 11, bb. A missing alpha means 255; outer spaces and
// a missing `#` are accepted.
TEST(Colour, AcceptedForms) {
  struct Case {
    const char* json;
    Color expected;
  } cases[] = {
      {R"("#fff")", {255, 255, 255, 255}},
      {R"("  #a1b  ")", {0xaa, 0x11, 0xbb, 255}},
      {R"("102030")", {0x10, 0x20, 0x30, 255}},
      {R"("#10203040")", {0x10, 0x20, 0x30, 0x40}},
      {R"("#AbCdEf")", {0xab, 0xcd, 0xef, 255}},
      {R"([1, 2, 3])", {1, 2, 3, 255}},
      {R"([1, 2, 3, 4])", {1, 2, 3, 4}},
      {R"({"red": 9, "green": 8, "blue": 7})", {9, 8, 7, 255}},
      {R"({"red": 9, "green": 8, "blue": 7, "alpha": 0})", {9, 8, 7, 0}},
  };
  for (const auto& c : cases) {
    auto r = parse_color(boost::json::parse(c.json));
    ASSERT_TRUE(r) << c.json << ": " << r.error();
    EXPECT_EQ(*r, c.expected) << c.json;
  }
}

TEST(Colour, RefusedFormsAndTheirTexts) {
  // Taken from a real refusal, so the cases below require the same text whichever form was tried.
  const std::string no_form = parse_color(boost::json::parse("true")).error();
  EXPECT_NE(no_form.find("did not match any accepted colour form"), std::string::npos) << no_form;
  struct Case {
    const char* json;
    std::string error;
  } cases[] = {
      {R"("#ffff")", kLengthText},
      {R"("#fffff")", kLengthText},
      {R"("")", kLengthText},
      {R"("##fff")", kLengthText},
      {R"("#ggg")", "invalid digit found in string"},
      {R"("#+fffff")", "invalid digit found in string"},
      {R"([1, 2])", no_form},
      {R"([1, 2, 3, 4, 5])", no_form},
      {R"([1, 2, 300])", no_form},
      {R"([1, 2, -1])", no_form},
      {R"([1, 2, 3.5])", no_form},
      {R"({"red": 1, "green": 2})", no_form},
      {R"(null)", no_form},
  };
  // `#+fffff` passes the length check with six characters and fails on the sign.
  for (const auto& c : cases) {
    auto r = parse_color(boost::json::parse(c.json));
    ASSERT_FALSE(r) << c.json;
    EXPECT_EQ(r.error(), c.error) << c.json;
  }
}
