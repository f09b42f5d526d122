/*
 * Checks how command-line arguments and environment variables become `DevOptions`, or one line of
 * error text. The cases go through `read`, which hands the parser its arguments and a lookup
 * function for variables, so the tests need not touch the process environment. For settings
 * available from both sources, the command line takes precedence.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "quorvane/dev_options.hpp"

namespace {

// One simulated start: the arguments without the program name, and the variables that are set.
struct Given {
  std::vector<const char*> args;
  std::map<std::string, std::string> env;
};

// Stands in for the environment lookup: an unset variable gives a null pointer, a set one a
// pointer into `run.env`. That pointer is good for the length of the call, since `run` outlives
// it.
halyx::Result<quorvane::DevOptions> read(const Given& run) {
  return quorvane::read_dev_options(run.args, [&](const char* name) -> const char* {
    auto it = run.env.find(name);
    return it == run.env.end() ? nullptr : it->second.c_str();
  });
}

// A plain start must leave the address unset and the tools off; port 0 means that no remote
// inspector was asked for.
TEST(DevOptions, NothingAskedChangesNothing) {
  auto o = read({});
  ASSERT_TRUE(o) << o.error();
  EXPECT_FALSE(o->address);
  EXPECT_FALSE(o->inspector);
  EXPECT_FALSE(o->open_inspector);
  EXPECT_EQ(o->remote_inspector_port, 0);
}

TEST(DevOptions, AddressFromTheCommandLineOrTheEnvironment) {
  struct Case {
    Given run;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{{"--address", "http://localhost:5173/"}, {}}, "http://localhost:5173/"},
      {{{"--address=https://dev.example:8443/app/?x=1"}, {}}, "https://dev.example:8443/app/?x=1"},
      // An empty path is the root.
      {{{"--address", "http://127.0.0.1:5173"}, {}}, "http://127.0.0.1:5173/"},
      {{{"--address", "http://127.0.0.1:5173?q"}, {}}, "http://127.0.0.1:5173/?q"},
      {{{}, {{"QUORVANE_DEV_ADDRESS", "http://localhost:3000/"}}}, "http://localhost:3000/"},
      // The command line wins; an empty variable is no variable.
      {{{"--address", "http://a:1/"}, {{"QUORVANE_DEV_ADDRESS", "http://b:2/"}}}, "http://a:1/"},
  };
  for (const auto& c : cases) {
    auto o = read(c.run);
    ASSERT_TRUE(o) << o.error();
    // The placeholder makes a missing address show up as a readable mismatch instead of
    // dereferencing an empty optional.
    EXPECT_EQ(o->address.value_or("<none>"), c.expected);
  }
  // An empty variable has to succeed with no address, rather than be refused as a malformed one.
  auto empty = read({{}, {{"QUORVANE_DEV_ADDRESS", ""}}});
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->address);
}

// Opening the inspector implies that it is enabled, so `--open-inspector` sets both flags. The
// sources are not merged: with `--inspector` given, the variable's `open` is ignored and the
// window stays closed.
TEST(DevOptions, InspectorOptions) {
  struct Case {
    Given run;
    bool inspector, open;
    std::uint16_t port;
  };
  // The ports 1 and 65535 are the two ends of the accepted range; 0 in the last column means no
  // port was given.
  const std::vector<Case> cases = {
      {{{"--inspector"}, {}}, true, false, 0},
      {{{"--open-inspector"}, {}}, true, true, 0},
      {{{}, {{"QUORVANE_INSPECTOR", "1"}}}, true, false, 0},
      {{{}, {{"QUORVANE_INSPECTOR", "open"}}}, true, true, 0},
      {{{}, {{"QUORVANE_INSPECTOR", "0"}}}, false, false, 0},
      // The command line wins over the variable.
      {{{"--inspector"}, {{"QUORVANE_INSPECTOR", "open"}}}, true, false, 0},
      // The remote inspector shows inspectable web views: it turns the tools on.
      {{{"--remote-inspector", "9222"}, {}}, true, false, 9222},
      {{{"--remote-inspector=1"}, {}}, true, false, 1},
      {{{}, {{"QUORVANE_REMOTE_INSPECTOR", "65535"}}}, true, false, 65535},
  };
  for (const auto& c : cases) {
    auto o = read(c.run);
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->inspector, c.inspector);
    EXPECT_EQ(o->open_inspector, c.open);
    EXPECT_EQ(o->remote_inspector_port, c.port);
  }
}

TEST(DevOptions, RefusedWithALineThatSaysWhy) {
  struct Case {
    Given run;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{{"--adress", "http://a/"}, {}}, "unknown option \"--adress\" (--help lists the options)"},
      {{{"http://a/"}, {}}, "unknown option \"http://a/\" (--help lists the options)"},
      {{{"--inspector=yes"}, {}}, "unknown option \"--inspector=yes\" (--help lists the options)"},
      {{{"--address"}, {}}, "--address needs a value"},
      {{{"--address", "localhost:5173"}, {}}, "--address must be an absolute http or https address, such as "
                                              "http://localhost:5173/ (got \"localhost:5173\")"},
      {{{"--address", "file:///etc/"}, {}}, "--address must be an absolute http or https address, such as "
                                            "http://localhost:5173/ (got \"file:///etc/\")"},
      {{{"--address", "http:///x"}, {}}, "--address must be an absolute http or https address, such as "
                                         "http://localhost:5173/ (got \"http:///x\")"},
      {{{"--address", "http://u:p@h/"}, {}}, "--address must not carry a user name or password"},
      {{{"--address", "http://localhost:5173x/"}, {}}, "--address must be an absolute http or https address, such as "
                                                       "http://localhost:5173/ (got \"http://localhost:5173x/\")"},
      {{{"--address", "http://h:99999/"}, {}}, "--address must be an absolute http or https address, such as "
                                               "http://localhost:5173/ (got \"http://h:99999/\")"},
      {{{"--address", "http://h:0/"}, {}}, "--address must be an absolute http or https address, such as "
                                           "http://localhost:5173/ (got \"http://h:0/\")"},
      {{{}, {{"QUORVANE_DEV_ADDRESS", "ftp://h/"}}}, "QUORVANE_DEV_ADDRESS must be an absolute http or https "
                                                     "address, such as http://localhost:5173/ (got \"ftp://h/\")"},
      {{{"--remote-inspector", "0"}, {}}, "--remote-inspector must be a port number from 1 to 65535 (got \"0\")"},
      {{{"--remote-inspector=65536"}, {}}, "--remote-inspector must be a port number from 1 to 65535 (got \"65536\")"},
      {{{"--remote-inspector", "92x"}, {}}, "--remote-inspector must be a port number from 1 to 65535 (got \"92x\")"},
      {{{}, {{"QUORVANE_REMOTE_INSPECTOR", "-1"}}}, "QUORVANE_REMOTE_INSPECTOR must be a port number from 1 to 65535 (got \"-1\")"},
      {{{}, {{"QUORVANE_INSPECTOR", "yes"}}}, "QUORVANE_INSPECTOR must be 1 or open (got \"yes\")"},
  };
  for (const auto& c : cases) {
    // Parsing has to fail as a whole: a single bad value gives an error and no partly filled
    // options.
    auto o = read(c.run);
    ASSERT_FALSE(o) << c.error;
    EXPECT_EQ(o.error(), c.error);
  }
}

}  // namespace
