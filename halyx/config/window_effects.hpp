#pragma once
#include <optional>
#include <string>
#include <vector>

#include "halyx/config/colour.hpp"

namespace halyx::config {

// A visual effect (vibrancy material) behind a window's content.
struct WindowEffects {
  enum class State { FollowsWindowActiveState, Active, Inactive };
  std::vector<std::string> effects;  // names from effect_names(), exact case
  std::optional<State> state;
  std::optional<double> radius;
  std::optional<Color> color;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// Every accepted effect name: the macOS materials first, then those of other systems.
const std::vector<std::string_view>& effect_names();

Result<WindowEffects> parse_window_effects(const boost::json::value& v);

}  // namespace halyx::config

template <>
struct halyx::json::Decoder<halyx::config::WindowEffects> {
  static constexpr std::string_view page_type = "Effects";
  static halyx::Result<halyx::config::WindowEffects> decode(const boost::json::value& v) {
    return halyx::config::parse_window_effects(v);
  }
};
