/*
 * Checks the Z85 encoder against fixed vectors, and that drawn invoke keys have the right length
 * and alphabet and differ.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "halyx/bridge/invoke_key.hpp"

using namespace halyx::bridge;

TEST(InvokeKey, Z85MatchesTheReferenceVector) {
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  const std::array<std::uint8_t, 4> zeros{};
  EXPECT_EQ(z85_encode(zeros), "00000");
  // 4294967295 in base 85 has the digits 82, 23, 54, 12, 0, which index the alphabet as "%nSc0".
  const std::array<std::uint8_t, 4> ones{0xff, 0xff, 0xff, 0xff};
  EXPECT_EQ(z85_encode(ones), "%nSc0");
}

TEST(InvokeKey, IsTwentyZ85CharactersAndFreshEachDraw) {
  constexpr std::string_view alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  auto a = draw_invoke_key();
  auto b = draw_invoke_key();
  ASSERT_TRUE(a && b);
  // Four bytes become five characters, so 20 characters carry 16 bytes.
  EXPECT_EQ(a->size(), 20u);
  EXPECT_EQ(a->find_first_not_of(alphabet), std::string::npos);
  EXPECT_NE(*a, *b);
}
