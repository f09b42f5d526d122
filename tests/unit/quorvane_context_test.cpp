/*
 * Compares the context built by generate_context() with the literal identity, window, package and
 * icon values expected of the application. A change to the compiled-in configuration has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include "quorvane/app_context.hpp"
#include "quorvane/build_config.hpp"

TEST(QuorvaneContext, CompiledInIdentityAndMainWindow) {
  const halyx::Context ctx = quorvane::generate_context();
  const auto& c = ctx.config;
  EXPECT_EQ(c.identity.product_name, "Quorvane");
  EXPECT_EQ(c.identity.version, "0.1.0");
  EXPECT_EQ(c.identity.identifier, "com.quorvane.macos");
  EXPECT_EQ(c.build.dev_web_address, c.build.web_address);
  EXPECT_EQ(c.build.web_address, quorvane::kWebAddress);
  EXPECT_FALSE(c.security.freeze_prototype);
  EXPECT_EQ(c.security.pattern, "brownfield");
  EXPECT_TRUE(c.plugins.empty());

  ASSERT_EQ(c.windows.size(), 1u);
  // Only the fields that differ from the defaults are set. The comparison covers the whole
  // structure, so another field moved off its default also fails the test.
  halyx::config::WindowConfig expected;
  expected.title = "Quorvane";
  expected.width = 1400;
  expected.height = 900;
  expected.min_width = 1100;
  expected.min_height = 700;
  expected.center = true;
  EXPECT_EQ(c.windows[0], expected);

  EXPECT_EQ(ctx.package_info.name, "Quorvane");
  EXPECT_EQ(ctx.package_info.version.to_string(), "0.1.0");
  EXPECT_EQ(ctx.package_info.authors, "you");
  EXPECT_EQ(ctx.package_info.description, "A Halyx App");
  EXPECT_EQ(ctx.package_info.unit_name, "app");
  EXPECT_EQ(ctx.default_window_icon.width, 32u);
  EXPECT_EQ(ctx.default_window_icon.height, 32u);
  // Four bytes a pixel: 32 * 32 * 4 = 4096.
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);
  EXPECT_TRUE(ctx.assets.empty());
}
