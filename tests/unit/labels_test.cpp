/*
 * Checks which strings halyx::is_valid_label accepts: letters and numbers of several scripts in
 * UTF-8, the marks '-', '/', ':' and '_', and the empty string.
 */
#include <gtest/gtest.h>

#include "halyx/core/labels.hpp"

TEST(Labels, LettersAndDigitsOfAnyScriptAndFourMarks) {
  for (const char* ok : {"main", "", "a-b/c:d_e", "Window2", "f\xC3\xA9netre", "\xE7\xAA\x93\xE5\x8F\xA3", "\xD9\xA3",
                         "\xC2\xBD", "x\xC2\xB2", "\xE2\x85\xAB", "\xF0\x9D\x9F\x8E"}) {  // ½ ² Ⅻ 𝟎: numbers too
    EXPECT_TRUE(halyx::is_valid_label(ok)) << ok;
  }
  // Malformed UTF-8 is refused too: "bad\xC3" stops inside a two-byte sequence.
  for (const char* bad : {"a b", "a.b", "a\\b", "tab\t", "emoji\xF0\x9F\x98\x80", "bad\xC3", "\xFF", "semi;colon",
                          // overlong forms ("0", "/", "a"), a surrogate, past U+10FFFF
                          "\xC0\xB0", "a\xC0\xAF", "\xE0\x81\xA1", "\xF0\x80\x80\xB0", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(halyx::is_valid_label(bad)) << bad;
  }
}
