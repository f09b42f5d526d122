// The records of windows and their web views: labels, web view windows, closing and moving web views;
// how many windows the factory opens.
#include <gtest/gtest.h>

#include "fake_runtime.hpp"
#include "halyx/services/services.hpp"
#include "halyx/services/window_registry.hpp"

using halyx::WindowRegistry;
using Reparent = WindowRegistry::Reparent;

TEST(WindowRegistry, WebViewWindowsPlainWindowsAndTheirWebViews) {
  WindowRegistry r;
  ASSERT_TRUE(r.add("main", "main", "https://app.example"));
  ASSERT_TRUE(r.add_window("tools"));
  EXPECT_FALSE(r.add_window("main"));        // a window holds the label
  EXPECT_FALSE(r.add("tools", "tools", ""));  // likewise
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"main", "tools"}));
  EXPECT_EQ(r.webview_list(), (std::vector<std::pair<std::string, std::string>>{{"main", "main"}}));

  // Closing a web view forgets it at once; its window stays.
  EXPECT_TRUE(r.remove_webview("main"));
  EXPECT_FALSE(r.remove_webview("main"));
  EXPECT_TRUE(r.webview_list().empty());
  EXPECT_TRUE(r.webviews_of("main").empty());
  EXPECT_TRUE(r.contains("main"));
}

TEST(WindowRegistry, WebViewsMoveOnlyBetweenWindowsThatAreNotWebViewWindows) {
  WindowRegistry r;
  ASSERT_TRUE(r.add("main", "main", ""));
  ASSERT_TRUE(r.add_window("left"));
  ASSERT_TRUE(r.add_window("right"));
  EXPECT_EQ(r.reparent("main", "left"), Reparent::WebviewWindow);  // from a web view window
  EXPECT_EQ(r.reparent("main", "nowhere"), Reparent::NoSuchWindow);
  EXPECT_EQ(r.webview("main")->window_label, "main");  // nothing moved

  EXPECT_EQ(r.reparent("gone", "left"), Reparent::NoSuchWindow);
  // Every web view is made in a web view window, so each refusal here comes from the source side; the
  // destination side's refusal cannot be reached on its own until web views can be added elsewhere.
  ASSERT_TRUE(r.add("viewer", "viewer", ""));
  EXPECT_EQ(r.reparent("main", "viewer"), Reparent::WebviewWindow);
  EXPECT_EQ(r.webviews_of("viewer"), std::vector<std::string>{"viewer"});
}

// Windows a page can open are bounded by the application's setting, counting those already open.
TEST(WindowFactory, OpensAtMostTheSettingsWindowsAtOnce) {
  halyx::Context context;
  context.config.limits.windows = 2;
  halyx::Services app{context};
  halyx::testing::FakeRuntime runtime;
  app.main().attach(&runtime, std::make_shared<halyx::testing::FakeProxy>());
  const auto record = [](std::string label) {
    halyx::config::WindowConfig c;
    c.label = std::move(label);
    return c;
  };
  ASSERT_TRUE(app.window_factory().create(record("main")));
  ASSERT_TRUE(app.window_factory().create_window_only(record("tools")));
  const std::string refused = "the application opens at most 2 windows at once";
  auto third = app.window_factory().create(record("third"));
  ASSERT_FALSE(third);
  EXPECT_EQ(third.error(), refused);
  EXPECT_EQ(app.window_factory().create_window_only(record("fourth")).error(), refused);
  app.windows().remove("tools");
  EXPECT_TRUE(app.window_factory().create_window_only(record("fourth")));
}
