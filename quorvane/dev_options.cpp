/*
 * Turns a development run's arguments and environment into one DevOptions, or into an error at the
 * first input it can't accept. The arguments are walked first, and each option found marks its
 * setting as given; a variable is then parsed for a setting with no such mark, so a malformed
 * variable does no harm when an argument covers it. Both sources share the address and port
 * readers, which take the option's or variable's name for their messages. The remote port is
 * looked at last, since it switches the inspector on whatever was read before.
 */
#include "quorvane/dev_options.hpp"

#include <boost/url/parse.hpp>
#include <charconv>
#include <string>

#include "halyx/core/origin.hpp"

namespace quorvane {

namespace {

constexpr std::string_view kAddressVar = "QUORVANE_DEV_ADDRESS";
constexpr std::string_view kInspectorVar = "QUORVANE_INSPECTOR";
constexpr std::string_view kRemoteInspectorVar = "QUORVANE_REMOTE_INSPECTOR";

// An absolute http or https address with a host; an empty path becomes "/".
halyx::Result<std::string> read_address(std::string_view text, std::string_view from) {
  auto url = boost::urls::parse_absolute_uri(text);
  const auto refuse = [&] {
    return halyx::fail(std::string(from) + " must be an absolute http or https address, such as http://localhost:5173/ (got \"" +
                       std::string(text) + "\")");
  };
  if (!url) return refuse();
  if (url->scheme_id() != boost::urls::scheme::http && url->scheme_id() != boost::urls::scheme::https) return refuse();
  if (!url->has_authority() || url->encoded_host().empty()) return refuse();
  // Tested before the port, whose refusal quotes the whole text; this message leaves the address
  // out, password included.
  if (url->has_userinfo()) return halyx::fail(std::string(from) + " must not carry a user name or password");
  // A port that is no port ("5173x", "99999") would leave the run with an address of no origin, whose
  // pages are never the product's.
  if (url->has_port() && (url->port().empty() || url->port_number() == 0 ||
                          url->port().size() > 5 || std::stoul(std::string(url->port())) > 65535)) {
    return refuse();
  }
  std::string out(url->buffer());
  if (url->encoded_path().empty()) {
    // Before any query: "http://h:1?q" reads as "http://h:1/?q".
    const auto at = out.find_first_of("?#", out.find("//") + 2);
    out.insert(at == std::string::npos ? out.size() : at, "/");
  }
  if (!halyx::origin_of(out)) return refuse();
  return out;
}

halyx::Result<std::uint16_t> read_port(std::string_view text, std::string_view from) {
  unsigned value = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars takes no sign for an unsigned value and stops at the first non-digit, so "+80"
  // fails at once and "80x" leaves ptr short of end. "70000" parses and fails on the range.
  if (text.empty() || ec != std::errc() || ptr != end || value == 0 || value > 65535) {
    return halyx::fail(std::string(from) + " must be a port number from 1 to 65535 (got \"" + std::string(text) + "\")");
  }
  return static_cast<std::uint16_t>(value);
}

// "", "1", "on" or "true" enable the inspector; "open" opens it too; "0", "off" or "false" leave it off.
halyx::Status read_inspector(std::string_view text, DevOptions& out) {
  // Matching is exact, so "ON" is an error. The off values write nothing and rely on the flags'
  // false defaults.
  if (text == "open") {
    out.inspector = out.open_inspector = true;
  } else if (text == "1" || text == "on" || text == "true") {
    out.inspector = true;
  } else if (!(text.empty() || text == "0" || text == "off" || text == "false")) {
    return halyx::fail(std::string(kInspectorVar) + " must be 1 or open (got \"" + std::string(text) + "\")");
  }
  return {};
}

}  // namespace

// env must hold a callable, as it is called even when the arguments set everything.
halyx::Result<DevOptions> read_dev_options(std::span<const char* const> args, const EnvLookup& env) {
  DevOptions out;
  // These record that an option appeared, not its value: after a plain --inspector,
  // QUORVANE_INSPECTOR=open no longer opens it.
  bool address_given = false, inspector_given = false, remote_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i] ? args[i] : "";
    std::optional<std::string_view> value;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    // The value of an option that takes one: after "=" or as the next argument.
    const auto take_value = [&]() -> halyx::Result<std::string_view> {
      // "--address=" yields an empty value here, which read_address refuses, rather than taking
      // the next argument.
      if (value) return *value;
      if (i + 1 >= args.size() || !args[i + 1]) return halyx::fail(std::string(arg) + " needs a value");
      // Advancing i keeps the loop from reading the value as an option. Even a value starting with
      // "--" is taken.
      return std::string_view(args[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--address") {
      auto text = take_value();
      if (!text) return halyx::fail(text.error());
      auto address = read_address(*text, "--address");
      if (!address) return halyx::fail(address.error());
      out.address = std::move(*address);
      address_given = true;
    } else if ((arg == "--inspector" || arg == "--open-inspector") && !value) {
      out.inspector = true;
      // The "or" keeps an earlier --open-inspector in force when --inspector follows.
      out.open_inspector = out.open_inspector || arg == "--open-inspector";
      inspector_given = true;
    } else if (arg == "--remote-inspector") {
      auto text = take_value();
      if (!text) return halyx::fail(text.error());
      auto port = read_port(*text, "--remote-inspector");
      if (!port) return halyx::fail(port.error());
      out.remote_inspector_port = *port;
      remote_given = true;
    } else {
      // Quotes args[i] because arg has lost anything from "=" on.
      return halyx::fail("unknown option \"" + std::string(args[i] ? args[i] : "") + "\" (--help lists the options)");
    }
  }

  const auto variable = [&](std::string_view name) -> const char* {
    const char* v = env(std::string(name).c_str());
    // An empty variable counts as unset, so it can't cause an error.
    return v && *v ? v : nullptr;
  };
  if (const char* v = variable(kAddressVar); v && !address_given) {
    auto address = read_address(v, kAddressVar);
    if (!address) return halyx::fail(address.error());
    out.address = std::move(*address);
  }
  if (const char* v = variable(kInspectorVar); v && !inspector_given) {
    if (auto st = read_inspector(v, out); !st) return halyx::fail(st.error());
  }
  if (const char* v = variable(kRemoteInspectorVar); v && !remote_given) {
    auto port = read_port(v, kRemoteInspectorVar);
    if (!port) return halyx::fail(port.error());
    out.remote_inspector_port = *port;
  }
  // The remote inspector shows web views that may be inspected.
  if (out.remote_inspector_port) out.inspector = true;
  return out;
}

// The text is written by hand, so a change to the options or variables above must be repeated
// here.
std::string dev_options_usage(std::string_view program) {
  std::string p(program);
  return "Usage: " + p + " [--address URL] [--inspector | --open-inspector] [--remote-inspector PORT]\n"
         "A development build's options (a product build has none):\n"
         "  --address URL            load URL (http or https) instead of the built-in address; its pages\n"
         "                           count as the product's own          [QUORVANE_DEV_ADDRESS=URL]\n"
         "  --inspector              the web inspector (\"Inspect Element\" in the context menu)\n"
         "                                                               [QUORVANE_INSPECTOR=1]\n"
         "  --open-inspector         the same, and the main window's inspector opens at start\n"
         "                                                               [QUORVANE_INSPECTOR=open]\n"
         "  --remote-inspector PORT  the remote inspector on http://127.0.0.1:PORT/\n"
         "                                                               [QUORVANE_REMOTE_INSPECTOR=PORT]\n"
         "An option on the command line wins over its variable.\n";
}

}  // namespace quorvane
