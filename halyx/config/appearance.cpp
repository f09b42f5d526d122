/*
 * Settles light or dark by early returns, so a lower-ranked source counts only while those above
 * it are silent.
 */
#include "halyx/config/appearance.hpp"

#include "halyx/core/text.hpp"

namespace halyx::config {

Theme effective_theme(const Appearance& a) {
  if (a.forced) return *a.forced;
  // NoPreference matches neither test and falls through to the toolkit, as an absent value does.
  if (a.desktop == ColorScheme::PreferDark) return Theme::Dark;
  if (a.desktop == ColorScheme::PreferLight) return Theme::Light;
  // A dark theme names its variant: "Adwaita-dark", "Yaru-dark", "Adwaita:dark".
  const std::string name = text::ascii_lower(a.toolkit_theme);
  const auto ends_with = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (a.toolkit_prefers_dark || ends_with("-dark") || ends_with(":dark")) return Theme::Dark;
  return Theme::Light;
}

}  // namespace halyx::config
