// The records of windows and their web views: labels, web view windows, closing and moving web views.
#include <gtest/gtest.h>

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
