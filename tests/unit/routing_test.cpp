/*
 * Sends calls through the router as a page would and checks the reply, its exact error text, or
 * the absence of a reply. RoutingFixture wires services, plugins and an application handler into a
 * dispatcher and a router; its call() builds a request, routes it from window `main` and waits for
 * the answer. On the way a call meets the invoke key, the access table and then a plugin or the
 * application's handler, and the tests stop it at each of these. Argument reading, command tables,
 * the limit on log lines and calls made from inside a command are covered as well.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <future>

#include "halyx/bridge/routing.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"
#include "halyx/plugins/plugin.hpp"
#include "quorvane/app_context.hpp"

using namespace halyx;
using halyx::bridge::Bytes;
using halyx::bridge::InvokeRequest;
using halyx::bridge::is_local_page;
using halyx::bridge::Reply;
using halyx::bridge::ReplyPath;
using halyx::bridge::Router;

// The base fixes scheme, host and port. A missing port equals the scheme's default, so `:443`
// matches an https base without one, and the host ignores case. Pages of the `halyx` scheme are
// local whatever the base is, but only with host `localhost`.
TEST(Routing, LocalPagesShareTheFrontendsSchemeHostAndPort) {
  const std::string base = "https://app.example.com/";
  struct Case {
    const char* url;
    bool local;
  } cases[] = {
      {"https://app.example.com", true},
      {"https://app.example.com:443/any/path?q#f", true},
      {"https://APP.example.com/", true},
      {"http://app.example.com/", false},
      {"https://app.example.com:8443/", false},
      {"https://other.example.com/", false},
      {"halyx://localhost/index.html", true},
      {"halyx://127.0.0.1/", false},
      {"halyx://otherhost/", false},
      {"not a url", false},
      // A port followed by anything but a path is no address (the URL reader took the digits as port).
      {"https://app.example.com:443x", false},
      {"https://app.example.com:443x/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_local_page(c.url, base), c.local) << c.url;
  EXPECT_TRUE(is_local_page("https://h:8443/x", "https://h:8443/"));
  EXPECT_FALSE(is_local_page("https://h/x", "https://h:8443/"));
  EXPECT_FALSE(is_local_page("data:text/html,x", "data:text/html,x"));  // a base without paths matches nothing
}

namespace {

// The application as routing sees it: the compiled-in table, the built-in plugins and a window main.
struct RoutingFixture : ::testing::Test {
  // The address is changed before Services is constructed, so the services start with the example
  // address that the router and the window also use.
  Services services{[] {
    auto ctx = quorvane::generate_context();
    ctx.config.build.web_address = "https://app.example.com/";
    return ctx;
  }()};
  PluginStore plugins;
  AppCommandHandler app_handler;  // the application's own commands, set by a test
  // Members are initialised in declaration order, so the dispatcher must follow the plugins and
  // services it takes, and the router must follow the dispatcher. The lambda looks at
  // `app_handler` at each call, which lets a test set it later; while it is empty, application
  // commands count as not taken.
  CommandDispatcher dispatcher{plugins, services, [this](Call& c) { return app_handler && app_handler(c); }};
  Router router{"the-key", "https://app.example.com/", services.context().access_table, services.windows(), dispatcher};

  RoutingFixture() {
    for (auto& p : builtin_plugins()) plugins.add(std::move(p));
    plugins.add(channel_plugin());
    services.windows().add("main", "main", "https://app.example.com");
  }

  // Routes a call; the reply, or nothing when the call got none.
  std::optional<Reply> call(const std::string& cmd, std::string url = "https://app.example.com/page",
                            std::string key = "the-key", boost::json::value payload = boost::json::object(),
                            std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    InvokeRequest req;
    req.cmd = cmd;
    req.url = std::move(url);
    req.invoke_key = std::move(key);
    req.body = std::move(payload);
    std::promise<Reply> got;
    auto future = got.get_future();
    {
      // The reply is handed over through a promise because a command may answer from another
      // thread. The callback refers to the local promise, so an answer has to arrive before call()
      // returns. Moving the path into route() leaves the fixture with no reference of its own.
      auto path = std::make_shared<ReplyPath>(cmd, [&got](Reply r) { got.set_value(std::move(r)); });
      router.route("main", std::move(req), std::move(path));
    }
    if (future.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return future.get();
  }
  static std::string error_of(const std::optional<Reply>& r) {
    return r && r->kind == Reply::Kind::Error && r->error.is_string() ? std::string(r->error.get_string()) : "<none>";
  }
};

}  // namespace

TEST_F(RoutingFixture, RefusalsAndNotFoundTexts) {
  // Admitted by the table, but the window plugin does not implement it.
  EXPECT_EQ(error_of(call("plugin:window|activity_name")), "Command activity_name not found");
  // The same command is refused from a foreign page, while `set_title` below is refused even from
  // the application's own page.
  EXPECT_EQ(error_of(call("plugin:window|title", "https://evil.example/")), "Command plugin:window|title not allowed by ACL");
  EXPECT_EQ(error_of(call("plugin:window|set_title")), "Command plugin:window|set_title not allowed by ACL");
  // An unknown plugin gets its own text, not the access refusal. A plugin command without the `|`
  // part, as on the next line, is refused by access.
  EXPECT_EQ(error_of(call("plugin:tray|new")), "plugin tray not found");
  EXPECT_EQ(error_of(call("plugin:window")), "Command plugin:window not allowed by ACL");
  EXPECT_EQ(error_of(call("plugin:event|nope")), "Command plugin:event|nope not allowed by ACL");
  // Application commands are open to local pages, so this one gets as far as the empty handler and
  // is not found; from a foreign page it is refused first.
  EXPECT_EQ(error_of(call("hello")), "Command hello not found");
  EXPECT_EQ(error_of(call("hello", "https://evil.example/")), "Command hello not allowed by ACL");
  // The channel fetch command is never checked.
  EXPECT_EQ(error_of(call("plugin:__HALYX_CHANNEL__|fetch", "https://evil.example/")), "missing channel id header");
}

TEST_F(RoutingFixture, AWrongInvokeKeyGetsNoReply) {
  testing::internal::CaptureStderr();
  // Routing decides synchronously; a dropped call never gets a reply later.
  EXPECT_FALSE(call("plugin:window|title", "https://app.example.com/", "wrong\nkey", boost::json::object(),
                    std::chrono::milliseconds(200)));
  const std::string err = testing::internal::GetCapturedStderr();
  // The newline in the received key is written escaped, which keeps the message to one line. The
  // expected key must not appear in the output.
  EXPECT_EQ(err, "halyx: dropped a call whose invoke key did not match (received \"wrong\\nkey\")\n");
  EXPECT_EQ(err.find("the-key"), std::string::npos);
}

TEST_F(RoutingFixture, ARefusedPayloadIsAnsweredOnlyToTheHolderOfTheKey) {
  // Both rounds carry the same body error, so the difference comes from the key alone: a wrong key
  // is met with silence and the caller does not learn that its payload was bad.
  for (const std::string key : {"the-key", "wrong"}) {
    InvokeRequest req;
    req.cmd = "plugin:event|emit";
    req.url = "https://app.example.com/";
    req.invoke_key = key;
    req.body_error = "JSON nested deeper than 512 levels";
    std::optional<Reply> got;
    testing::internal::CaptureStderr();
    // The result is read straight after route() without waiting, so this refusal has to be
    // answered before routing returns.
    router.route("main", std::move(req), std::make_shared<ReplyPath>("emit", [&](Reply r) { got = std::move(r); }));
    testing::internal::GetCapturedStderr();
    if (key == "wrong") {
      EXPECT_FALSE(got);
    } else {
      EXPECT_EQ(error_of(got), "JSON nested deeper than 512 levels");
    }
  }
}

TEST_F(RoutingFixture, ApplicationCommandsAndHandlersThatThrowOrForget) {
  // Returning false means the command is not the application's, which ends as `not found`;
  // returning true takes it over. An exception's text becomes the error reply, and a command taken
  // but left unanswered still yields an error, so the page is not kept waiting.
  app_handler = [](Call& c) {
    if (c.command == "throws") throw std::runtime_error("boom");
    if (c.command == "forgets") return true;  // takes the call and lets the reply go
    if (c.command != "hi") return false;
    c.reply->resolve(Reply::ok(boost::json::value("hello")));
    return true;
  };
  auto hi = call("hi");
  ASSERT_TRUE(hi);
  EXPECT_EQ(hi->json, "\"hello\"");
  EXPECT_EQ(error_of(call("throws")), "boom");
  EXPECT_EQ(error_of(call("forgets")), "command forgets ended without a reply");
  EXPECT_EQ(error_of(call("other")), "Command other not found");
}

namespace {

// The listed names match the handler's parameters after the Call by position. An optional
// parameter accepts both null and a missing key, while the others are required.
CommandTable arg_commands() {
  return CommandTable({
      command(
          "listen", {"event", "count", "channel"},
          [](const Call&, std::string event, std::optional<std::uint32_t> count, ChannelArg) -> Outcome {
            return boost::json::value{{"event", event}, {"count", count ? boost::json::value(*count) : nullptr}};
          }),
      command("boom", [](const Call&) -> Outcome { throw std::runtime_error("handler failed"); }),
  });
}

}  // namespace

TEST_F(RoutingFixture, ArgumentReaderTexts) {
  // Static, so the handler can use the table without capturing it.
  static const CommandTable commands = arg_commands();
  app_handler = [](Call& c) {
    const CommandSpec* spec = commands.find(c.command);
    if (!spec) return false;
    spec->run(c);
    return true;
  };
  const std::string chan = "\"__CHANNEL__:+7\"";
  struct Case {
    const char* payload;
    std::string result;
  } cases[] = {
      {R"({})", "invalid args `event` for command `listen`: command listen missing required key event"},
      {R"(null)", "invalid args `event` for command `listen`: command listen missing required key event"},
      {R"({"event": 1})", "invalid args `event` for command `listen`: invalid type: integer `1`, expected a string"},
      {R"({"event": "e", "count": "x", "channel": 1})",
       "invalid args `count` for command `listen`: invalid type: string \"x\", expected u32"},
      {R"({"event": "e", "channel": 1})",
       "invalid args `channel` for command `listen`: invalid type: integer `1`, expected a string"},
      {R"({"event": "e", "channel": "__CHANNEL__:-1"})",
       "invalid args `channel` for command `listen`: invalid channel value `__CHANNEL__:-1`, expected a string in "
       "the `__CHANNEL__:ID` format"},
      {R"({"event": "e", "count": null, "channel": "__CHANNEL__:+7"})", R"({"event":"e","count":null})"},
      {R"({"event": "e", "count": 3, "channel": "__CHANNEL__:4294967295"})", R"({"event":"e","count":3})"},
  };
  // Arguments are read in declared order and the first bad one is reported: with count `"x"` and
  // channel `1` both wrong, the text names `count`. Channel identifiers may carry a plus sign and
  // reach 4294967295, the largest 32-bit value, but `-1` is refused.
  for (const auto& c : cases) {
    auto r = call("listen", "https://app.example.com/", "the-key", boost::json::parse(c.payload));
    ASSERT_TRUE(r) << c.payload;
    EXPECT_EQ(r->kind == Reply::Kind::Error ? error_of(r) : r->json, c.result) << c.payload;
  }
  InvokeRequest req;
  req.cmd = "listen";
  req.url = "https://app.example.com/";
  req.invoke_key = "the-key";
  // A bytes body has no keys to look up, so reading stops at the first argument with a text of its
  // own.
  req.body = Bytes{1, 2};
  std::promise<Reply> got;
  router.route("main", std::move(req), std::make_shared<ReplyPath>("listen", [&](Reply r) { got.set_value(r); }));
  EXPECT_EQ(error_of(got.get_future().get()),
            "invalid args `event` for command `listen`: command listen expected a value for key event but the IPC "
            "call used a bytes payload");
  EXPECT_EQ(error_of(call("boom")), "handler failed");  // never a crash
}

TEST(CommandTable, ADuplicateNameIsAHardError) {
  auto noop = [](const Call&) -> Outcome { return boost::json::value(nullptr); };
  // The table refuses the repeated name while it is being built, so a clash shows up before any
  // call is dispatched.
  EXPECT_THROW(CommandTable({command("a", noop), command("a", noop)}), std::logic_error);
}

TEST(LineBudget, ABurstThenOneLinePerIntervalCountingWhatWasHeldBack) {
  using namespace std::chrono_literals;
  // Three lines may pass at once, then one every ten seconds.
  LineBudget budget(3, 10s);
  const auto t0 = LineBudget::Clock::time_point{} + 100s;
  // Starts at a value no call would produce, to show that allow() overwrites it with 0 when
  // nothing was held back.
  std::size_t held = 99;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(budget.allow(t0, held));
    EXPECT_EQ(held, 0u);
  }
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(budget.allow(t0 + 1s, held));
  EXPECT_FALSE(budget.allow(t0 + 9s, held));
  EXPECT_TRUE(budget.allow(t0 + 10s, held));
  // Five refusals at 1s and one at 9s make 6. Reporting them starts the count afresh, so the line
  // at 25s reports only the refusal at 11s.
  EXPECT_EQ(held, 6u);
  EXPECT_FALSE(budget.allow(t0 + 11s, held));
  EXPECT_TRUE(budget.allow(t0 + 25s, held));
  EXPECT_EQ(held, 1u);
}

TEST_F(RoutingFixture, ManyWrongKeysWriteABoundedNumberOfLines) {
  testing::internal::CaptureStderr();
  // A zero wait is enough because a call with a wrong key is dropped before route() returns;
  // waiting longer would only slow down a thousand rounds.
  for (int i = 0; i < 1000; ++i) call("plugin:window|title", "https://app.example.com/", "wrong", {}, std::chrono::milliseconds(0));
  const std::string err = testing::internal::GetCapturedStderr();
  // Each message ends in one newline, so counting newlines counts lines: ten for a thousand
  // dropped calls.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 10);
}

TEST_F(RoutingFixture, ACommandRunningOnTheRoutingThreadCanRouteAnotherCall) {
  // A quick command runs while routing is still on the stack: nothing routing holds may still be
  // locked then (a command that creates a web view routes that web view's first calls this way).
  class Reentrant final : public Plugin {
   public:
    explicit Reentrant(RoutingFixture& f)
        : Plugin("reentrant", CommandTable({command(
                                  "outer",
                                  [&f](const Call&) -> Outcome {
                                    // RunOn::Caller keeps the outer command on the routing thread,
                                    // so this call enters the router again before the outer
                                    // dispatch has returned. It passes the key and table checks
                                    // like a page's call, and a lock still held by the dispatcher
                                    // would block it.
                                    auto inner = f.call("plugin:path|normalize", "https://app.example.com/", "the-key",
                                                        boost::json::value{{"path", "a//b"}});
                                    return inner ? boost::json::value(inner->json) : boost::json::value(nullptr);
                                  },
                                  RunOn::Caller)})) {}
  };
  plugins.add(std::make_unique<Reentrant>(*this));
  app_handler = nullptr;
  // Runs on another thread so that the test can put a time limit on the dispatch and name the held
  // lock as the cause.
  auto done = std::async(std::launch::async, [&] {
    std::promise<Reply> got;
    auto future = got.get_future();
    // The table does not know the test plugin: hand the call over as routing does once admitted.
    bridge::Call call{"outer", "main", "main", 0, boost::json::object(), {},
                      std::make_shared<ReplyPath>("outer", [&got](Reply r) { got.set_value(std::move(r)); }), {}};
    // Enters at the dispatcher, past the key and access checks, because the table would refuse a
    // plugin it does not list.
    dispatcher.dispatch_plugin("reentrant", call);
    return future.get();
  });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the store's lock was still held";
  // The text is quoted twice: the inner reply is already JSON, `"a/b"`, and the outer command
  // returns that text as a JSON string.
  EXPECT_EQ(done.get().json, R"("\"a/b\"")");
}
