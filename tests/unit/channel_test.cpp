// Channels and the queue of large channel messages.
#include <gtest/gtest.h>

#include <set>

#include "halyx/bridge/channel.hpp"

using halyx::bridge::Channel;
using halyx::bridge::ChannelDataQueue;

TEST(ChannelDataQueue, OnlyTheWebviewAMessageWasQueuedForFetchesItOnce) {
  ChannelDataQueue q;
  auto id = q.put("main", std::string("\"a\""));
  ASSERT_TRUE(id);
  EXPECT_FALSE(q.take("other", *id));  // another web view cannot, even knowing the id
  auto body = q.take("main", *id);
  ASSERT_TRUE(body);
  EXPECT_EQ(std::get<std::string>(*body), "\"a\"");
  EXPECT_FALSE(q.take("main", *id));  // once
  EXPECT_EQ(q.taken(), 1u);
}

TEST(ChannelDataQueue, IdsAreUnguessableAndAWebviewsShareIsBounded) {
  ChannelDataQueue q(8, 100);  // 8 messages, 100 bytes a web view
  std::set<std::uint32_t> ids;
  for (int i = 0; i < 8; ++i) ids.insert(*q.put("main", std::string("1")));
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_FALSE(ids.count(0) && ids.count(1) && ids.count(2));  // not a counter from 0
  auto full = q.put("main", std::string("1"));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), "the channel data queue of web view `main` is full");
  EXPECT_TRUE(q.put("other", std::string("1")));  // another web view has its own share
  // A fetched message frees its place.
  EXPECT_TRUE(q.take("main", *ids.begin()));
  EXPECT_TRUE(q.put("main", std::string("1")));
  // A web view's messages go with its document; its share is free again.
  q.drop("main");
  EXPECT_EQ(q.size(), 1u);
  EXPECT_TRUE(q.put("main", std::string("1")));
  // Bytes count too, and are given back when fetched.
  auto big = q.put("bytes", std::vector<std::uint8_t>(90));
  ASSERT_TRUE(big);
  EXPECT_FALSE(q.put("bytes", std::vector<std::uint8_t>(20)));
  EXPECT_TRUE(q.take("bytes", *big));
  EXPECT_TRUE(q.put("bytes", std::vector<std::uint8_t>(100)));
}

TEST(Channel, ASendToAWebviewThatIsGoneFailsAndLeavesNothingQueued) {
  ChannelDataQueue q;
  bool alive = true;
  std::vector<std::string> scripts;
  {
    Channel c(7, "main", [&](std::string s) {
      if (alive) scripts.push_back(std::move(s));
      return alive;
    }, &q);
    EXPECT_TRUE(c.send_json("1"));
    EXPECT_TRUE(c.send_json(std::string(9000, ' ') + "1"));  // queued, fetched by the page
    EXPECT_EQ(q.size(), 1u);
    alive = false;
    auto small = c.send_json("2");
    ASSERT_FALSE(small);
    EXPECT_EQ(small.error(), "the channel's web view is gone");
    EXPECT_FALSE(c.send_bytes(std::vector<std::uint8_t>(5000, 1)));
    EXPECT_EQ(q.size(), 1u);  // the large one that could not be announced was taken back
  }
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], "window.__HALYX_INTERNALS__.runCallback(7, { message: 1, index: 0 })");
}

TEST(Channel, SmallMessagesAreDeliveredAsTheValueThePageWasSent) {
  ChannelDataQueue q;
  std::vector<std::string> scripts;
  {
    Channel c(9, "main", [&](std::string s) {
      scripts.push_back(std::move(s));
      return true;
    }, &q);
    EXPECT_TRUE(c.send_json("{\"a\":[1,\"x\"]}"));
    // A literal with a "__proto__" key would set the object's prototype: it goes through JSON.parse.
    EXPECT_TRUE(c.send_json("{\"__proto__\":{\"b\":\"it's\"}}"));
    EXPECT_TRUE(c.send_bytes({0, 255}));
  }
  const std::vector<std::string> expected{
      "window.__HALYX_INTERNALS__.runCallback(9, { message: {\"a\":[1,\"x\"]}, index: 0 })",
      "window.__HALYX_INTERNALS__.runCallback(9, { message: JSON.parse('{\"__proto__\":{\"b\":\"it\\'s\"}}'), index: 1 })",
      "window.__HALYX_INTERNALS__.runCallback(9, { message: new Uint8Array([0,255]).buffer, index: 2 })",
      "window.__HALYX_INTERNALS__.runCallback(9, { end: true, index: 3 })",
  };
  EXPECT_EQ(scripts, expected);
}
