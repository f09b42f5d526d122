#pragma once
// What a development build's run may ask for on its command line or in its environment: another
// address to load (a web developer's own dev server), and the engine's web inspector. Product builds
// never read these: their entry point interprets no argument and no such variable.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "halyx/core/result.hpp"

namespace quorvane {

struct DevOptions {
  // Loaded instead of the compiled-in address, and the product's own address for this run (its pages
  // are local for the access table, and the content scheme answers them).
  std::optional<std::string> address;
  bool inspector = false;       // the engine's developer tools in every web view
  bool open_inspector = false;  // and the main window's inspector opened at start
  std::uint16_t remote_inspector_port = 0;  // the remote inspector on 127.0.0.1:port; 0: none
  bool help = false;
};

// Looks an environment variable up (std::getenv in the app); null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// Reads the options from the arguments after the program's name, then the environment for what the
// arguments left unset (the command line wins). Errors are one line for standard error.
halyx::Result<DevOptions> read_dev_options(std::span<const char* const> args, const EnvLookup& env);

// The usage text printed for --help.
std::string dev_options_usage(std::string_view program);

}  // namespace quorvane
