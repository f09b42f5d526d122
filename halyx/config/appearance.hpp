#pragma once
// Which appearance is in effect: the application's own choice when it made one, else the desktop's
// colour-scheme preference (the settings portal's org.freedesktop.appearance color-scheme) where the
// desktop states one, else the toolkit's theme.
#include <optional>
#include <string>

#include "halyx/config/window_config.hpp"

namespace halyx::config {

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
enum class ColorScheme { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

struct Appearance {
  std::optional<Theme> forced;         // set by the application (a theme command or a window record)
  std::optional<ColorScheme> desktop;  // from the settings portal, where one runs
  bool toolkit_prefers_dark = false;   // the toolkit's dark-variant preference
  std::string toolkit_theme;           // the toolkit's theme name ("Adwaita-dark", "Yaru:dark", ...)
};

Theme effective_theme(const Appearance& appearance);

}  // namespace halyx::config
