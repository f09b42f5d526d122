#pragma once
// The window record: the configuration of one window and its web view. It is also a wire format:
// the creation commands accept it as JSON with the same keys, aliases and defaults.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "halyx/config/colour.hpp"
#include "halyx/config/webview_url.hpp"
#include "halyx/config/window_effects.hpp"

namespace halyx::config {

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// Keep the window inside the monitor's work area; the margin form keeps that many physical pixels free.
struct PreventOverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PreventOverflowMargin&, const PreventOverflowMargin&) = default;
};
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

// An absolute URL (checked when the record is read).
struct AbsoluteUrl {
  std::string text;
  friend bool operator==(const AbsoluteUrl&, const AbsoluteUrl&) = default;
};

struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WebviewUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Halyx App";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<AbsoluteUrl> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;

  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

// Every accepted key spelling in field order, each key before its aliases (97 in all).
const std::vector<std::string_view>& window_config_spellings();

// Reads a window record from a JSON object (or an array read positionally in field order).
// A record with an unknown key, a key given twice or a value of the wrong type is refused whole.
Result<WindowConfig> parse_window_config(const boost::json::value& v);

// Theme text: "dark" in any case is dark; any other text is light.
Theme parse_theme(std::string_view text);
// Title bar style text: "transparent" and "overlay" in any case; any other text is the visible bar.
TitleBarStyle parse_title_bar_style(std::string_view text);

}  // namespace halyx::config

template <>
struct halyx::json::Decoder<halyx::config::WindowConfig> {
  static constexpr std::string_view page_type = "WindowOptions";
  static halyx::Result<halyx::config::WindowConfig> decode(const boost::json::value& v) {
    return halyx::config::parse_window_config(v);
  }
};
