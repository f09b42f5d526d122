#pragma once
// The application configuration record: compiled in, assembled once at start-up, read-only after.
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "halyx/config/semver.hpp"
#include "halyx/config/window_config.hpp"

namespace halyx::config {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
};

struct Security {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool dangerous_disable_asset_csp_modification = false;
  bool asset_protocol_enabled = false;
  std::string pattern = "brownfield";
};

struct Build {
  std::string dev_web_address;  // the address a development run loads
  std::string web_address;      // the product's web address: base of application paths, the local origin
};

struct Bundle {
  std::vector<std::string> icons;
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
};

// How much page script can make the application open, all windows and pages together.
struct Limits {
  std::size_t windows = 64;       // windows open at once, each with its web view
  std::size_t web_contexts = 16;  // web contexts held at once (one per kind of website data store and proxy)
};

struct AppConfig {
  Identity identity;
  std::vector<WindowConfig> windows;
  Security security;
  Build build;
  Bundle bundle;
  bool with_global_api = false;
  Limits limits;
  boost::json::object plugins;  // plugin name -> its configuration entry
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string unit_name;  // the unit name
};

// An image of RGBA pixels, rows top to bottom, 4 bytes a pixel.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace halyx::config
