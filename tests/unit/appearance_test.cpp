/*
 * Feeds `effective_theme` combinations of the app's theme, the desktop's colour scheme, the
 * toolkit's dark flag and the toolkit theme's name, and checks which one decides.
 */
#include <gtest/gtest.h>

#include "halyx/config/appearance.hpp"

using namespace halyx::config;

// `NoPreference` counts as no answer and falls through to the toolkit. A theme name means dark
// when `dark` in any case is its ending after `-` or `:`, so `Darkness` stays light.
TEST(Appearance, TheAppsChoiceThenTheDesktopsPreferenceThenTheToolkitsTheme) {
  struct Case {
    Appearance in;
    Theme out;
  } cases[] = {
      {{std::nullopt, std::nullopt, false, "Adwaita"}, Theme::Light},
      {{std::nullopt, std::nullopt, false, "Adwaita-dark"}, Theme::Dark},
      {{std::nullopt, std::nullopt, false, "Yaru:DARK"}, Theme::Dark},
      {{std::nullopt, std::nullopt, false, "Darkness"}, Theme::Light},
      {{std::nullopt, std::nullopt, true, "Adwaita"}, Theme::Dark},
      {{std::nullopt, ColorScheme::PreferDark, false, "Adwaita"}, Theme::Dark},
      {{std::nullopt, ColorScheme::PreferLight, true, "Adwaita-dark"}, Theme::Light},
      {{std::nullopt, ColorScheme::NoPreference, false, "Adwaita-dark"}, Theme::Dark},
      {{Theme::Light, ColorScheme::PreferDark, true, "Adwaita-dark"}, Theme::Light},
      {{Theme::Dark, ColorScheme::PreferLight, false, "Adwaita"}, Theme::Dark},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(effective_theme(c.in), c.out) << c.in.toolkit_theme << " " << c.in.toolkit_prefers_dark;
  }
}
