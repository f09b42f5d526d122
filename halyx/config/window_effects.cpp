/*
 * Turns a JSON value into a WindowEffects record, stopping with an error at the first part that
 * fails. The object form and the array form are first reduced to the same four field slots, so one
 * pass of checks serves both. The table of effect names is used twice: to match a name and to list
 * the choices in the error text.
 */
#include "halyx/config/window_effects.hpp"

#include <algorithm>

namespace halyx::config {

const std::vector<std::string_view>& effect_names() {
  static const std::vector<std::string_view> names = {
      "appearanceBased", "light", "dark", "mediumLight", "ultraDark", "titlebar", "selection", "menu",
      "popover", "sidebar", "headerView", "sheet", "windowBackground", "hudWindow", "fullScreenUI", "tooltip",
      "contentBackground", "underWindowBackground", "underPageBackground",
      // other systems
      "mica", "micaDark", "micaLight", "tabbed", "tabbedDark", "tabbedLight", "blur", "acrylic"};
  return names;
}

namespace {

Result<WindowEffects::State> parse_state(const boost::json::value& v) {
  if (!v.is_string()) return fail(json::invalid_type(v, "an effect state"));
  const std::string_view s = v.get_string();
  if (s == "followsWindowActiveState") return WindowEffects::State::FollowsWindowActiveState;
  if (s == "active") return WindowEffects::State::Active;
  if (s == "inactive") return WindowEffects::State::Inactive;
  return fail(json::unknown_variant(s, {"followsWindowActiveState", "active", "inactive"}));
}

Result<std::string> parse_effect(const boost::json::value& v) {
  if (!v.is_string()) return fail(json::invalid_type(v, "an effect name"));
  const std::string_view s = v.get_string();
  const auto& names = effect_names();
  // The match is exact, so "Blur" is refused where "blur" passes.
  if (std::find(names.begin(), names.end(), s) != names.end()) return std::string(s);
  return fail("unknown variant `" + std::string(s) + "`, expected one of " + json::backtick_list(names));
}

}  // namespace

Result<WindowEffects> parse_window_effects(const boost::json::value& v) {
  // The plain records may also come as an array holding their fields in order.
  const boost::json::value* fields[4] = {nullptr, nullptr, nullptr, nullptr};
  if (v.is_object()) {
    const auto& o = v.get_object();
    // An absent key leaves a null pointer in its slot, which is distinct from a key holding a JSON
    // null.
    fields[0] = o.if_contains("effects");
    fields[1] = o.if_contains("state");
    fields[2] = o.if_contains("radius");
    fields[3] = o.if_contains("color");
  } else if (v.is_array()) {
    const auto& a = v.get_array();
    if (a.size() > 4) return fail(json::invalid_length(a.size(), "window effects with at most 4 elements"));
    // A short array leaves the later slots null, as absent keys do: [["blur"], "active"] sets the
    // effects and the state only.
    for (std::size_t i = 0; i < a.size(); ++i) fields[i] = &a[i];
  } else {
    return fail(json::invalid_type(v, "window effects"));
  }
  // Only the effects are required. An empty list passes, while a JSON null gets past this test and
  // is refused as not being a sequence.
  if (!fields[0]) return fail("missing field `effects`");

  WindowEffects out;
  if (!fields[0]->is_array()) return fail(json::invalid_type(*fields[0], "a sequence"));
  for (const auto& e : fields[0]->get_array()) {
    auto name = parse_effect(e);
    if (!name) return fail(std::move(name.error()));
    out.effects.push_back(std::move(*name));
  }
  // parse_state takes nothing but strings, so a JSON null has to be caught here to count as unset.
  if (fields[1] && !fields[1]->is_null()) {
    auto s = parse_state(*fields[1]);
    if (!s) return fail(std::move(s.error()));
    out.state = *s;
  }
  if (fields[2]) {
    auto r = json::decode<std::optional<double>>(*fields[2]);
    if (!r) return fail(std::move(r.error()));
    out.radius = *r;
  }
  if (fields[3]) {
    auto c = json::decode<std::optional<Color>>(*fields[3]);
    if (!c) return fail(std::move(c.error()));
    out.color = *c;
  }
  return out;
}

}  // namespace halyx::config
