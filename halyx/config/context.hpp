#pragma once
// The application context: the compiled-in data of the application, assembled once at start-up.
#include <map>
#include <string>
#include <vector>

#include "halyx/config/access_table.hpp"
#include "halyx/config/app_config.hpp"

namespace halyx {

struct Context {
  config::AppConfig config;
  config::PackageInfo package_info;
  acl::AccessTable access_table;
  config::Image default_window_icon;
  // Page files served by the application content scheme, by path. Empty when every page comes from
  // the web address.
  std::map<std::string, std::vector<std::uint8_t>> assets;
};

}  // namespace halyx
