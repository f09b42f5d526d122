/*
 * Checks that a parsed version splits into its fields and prints back unchanged, and that
 * malformed text yields no value.
 */
#include <gtest/gtest.h>

#include "halyx/config/semver.hpp"

using halyx::config::SemVer;

TEST(SemVer, ParsesAndPrints) {
  auto v = SemVer::parse("0.1.0");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->major, 0u);
  EXPECT_EQ(v->minor, 1u);
  EXPECT_EQ(v->patch, 0u);
  EXPECT_TRUE(v->pre.empty());
  EXPECT_TRUE(v->build.empty());
  EXPECT_EQ(v->to_string(), "0.1.0");
  // The '-' and '+' are not kept in pre or build; to_string puts them back.
  auto full = SemVer::parse("1.22.333-rc.1+build.7");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->pre, "rc.1");
  EXPECT_EQ(full->build, "build.7");
  EXPECT_EQ(full->to_string(), "1.22.333-rc.1+build.7");
}

TEST(SemVer, RefusesMalformedVersions) {
  // Leading zeros fail in the core and in a numeric pre-release part alike.
  for (const char* bad : {"", "1", "1.2", "1.2.x", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "1..3", "1.2.3-a..b", "v1.2.3"}) {
    EXPECT_FALSE(SemVer::parse(bad)) << bad;
  }
}
