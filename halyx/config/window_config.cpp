/*
 * Decodes a window record from JSON, keyed or positional, through one table that ties a field's
 * spellings to the function storing its value. parse_window_config starts from a default
 * WindowConfig, finds the table row by key or by position, and lets that row's function decode and
 * store. The first failure ends the parse, and the partly filled record is dropped.
 * window_config_spellings reads the same table, so the names listed in the unknown-field error
 * follow it.
 */
#include "halyx/config/window_config.hpp"

#include <algorithm>
#include <boost/url/parse.hpp>
#include <cctype>

#include "halyx/core/text.hpp"

namespace halyx::config {
namespace bj = boost::json;

// Never fails: any name other than "dark", in whatever letter case, gives Light, so a misspelt
// theme is not reported.
Theme parse_theme(std::string_view name) { return text::iequals(name, "dark") ? Theme::Dark : Theme::Light; }

// Unknown names fall back to Visible rather than failing, and letter case does not matter.
TitleBarStyle parse_title_bar_style(std::string_view name) {
  if (text::iequals(name, "transparent")) return TitleBarStyle::Transparent;
  if (text::iequals(name, "overlay")) return TitleBarStyle::Overlay;
  return TitleBarStyle::Visible;
}

}  // namespace halyx::config

// ---- decoders of the record's own value types ------------------------------------------------------
namespace halyx::json {
using namespace halyx::config;

// These specialisations must stay above the field table: instantiating assign<> there uses
// decoders, and a specialisation declared after its first implicit use is ill-formed.
template <>
struct Decoder<Theme> {
  static constexpr std::string_view page_type = "Theme";
  static Result<Theme> decode(const bj::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "a theme name"));
    return parse_theme(v.get_string());
  }
};

template <>
struct Decoder<TitleBarStyle> {
  static constexpr std::string_view page_type = "TitleBarStyle";
  static Result<TitleBarStyle> decode(const bj::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "a title bar style"));
    return parse_title_bar_style(v.get_string());
  }
};

template <>
struct Decoder<BackgroundThrottling> {
  static constexpr std::string_view page_type = "BackgroundThrottling";
  static Result<BackgroundThrottling> decode(const bj::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "a background throttling policy"));
    const std::string_view s = v.get_string();
    // Unlike the theme and title bar names, these are matched exactly, so "Suspend" is refused
    // with the list of accepted words.
    if (s == "disabled") return BackgroundThrottling::Disabled;
    if (s == "suspend") return BackgroundThrottling::Suspend;
    if (s == "throttle") return BackgroundThrottling::Throttle;
    return fail(unknown_variant(s, {"disabled", "suspend", "throttle"}));
  }
};

template <>
struct Decoder<ScrollBarStyle> {
  static constexpr std::string_view page_type = "ScrollBarStyle";
  static Result<ScrollBarStyle> decode(const bj::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "a scroll bar style"));
    const std::string_view s = v.get_string();
    if (s == "default") return ScrollBarStyle::Default;
    if (s == "fluentOverlay") return ScrollBarStyle::FluentOverlay;
    return fail(unknown_variant(s, {"default", "fluentOverlay"}));
  }
};

template <>
struct Decoder<LogicalPosition> {
  static constexpr std::string_view page_type = "LogicalPosition";
  static Result<LogicalPosition> decode(const bj::value& v) {
    const bj::value* x = nullptr;
    const bj::value* y = nullptr;
    // Accepts {"x": 1, "y": 2} or [1, 2]. Other members of an object are ignored, while an array
    // of more than two elements is refused as the wrong type.
    if (v.is_object()) {
      x = v.get_object().if_contains("x");
      y = v.get_object().if_contains("y");
    } else if (v.is_array() && v.get_array().size() <= 2) {
      const auto& a = v.get_array();
      // A short array leaves the pointer null, so [5] is reported below as a missing `y`, in the
      // same words as an object without that member.
      if (a.size() > 0) x = &a[0];
      if (a.size() > 1) y = &a[1];
    } else {
      return fail(invalid_type(v, "a logical position"));
    }
    if (!x) return fail("missing field `x`");
    if (!y) return fail("missing field `y`");
    auto xx = json::decode<double>(*x);
    if (!xx) return fail(std::move(xx.error()));
    auto yy = json::decode<double>(*y);
    if (!yy) return fail(std::move(yy.error()));
    return LogicalPosition{*xx, *yy};
  }
};

template <>
struct Decoder<PreventOverflow> {
  static constexpr std::string_view page_type = "PreventOverflow";
  static Result<PreventOverflow> decode(const bj::value& v) {
    // false is a valid value here and is stored as such; it does not mean that the field was left
    // out.
    if (v.is_bool()) return PreventOverflow(v.get_bool());
    if (v.is_object()) {
      const auto* w = v.get_object().if_contains("width");
      const auto* h = v.get_object().if_contains("height");
      // Both members are needed. If one is missing or does not decode, control falls to the shared
      // text below and the inner decoder's error is lost.
      if (w && h) {
        auto ww = json::decode<std::uint32_t>(*w);
        auto hh = json::decode<std::uint32_t>(*h);
        if (ww && hh) return PreventOverflow(PreventOverflowMargin{*ww, *hh});
      }
    }
    return fail("data did not match any accepted form of preventOverflow: a boolean, or an object with "
                "unsigned 32-bit `width` and `height`");
  }
};

template <>
struct Decoder<AbsoluteUrl> {
  static constexpr std::string_view page_type = "string";
  static Result<AbsoluteUrl> decode(const bj::value& v) {
    if (!v.is_string()) return fail(invalid_type(v, "an absolute URL"));
    if (!boost::urls::parse_absolute_uri(v.get_string())) return fail(invalid_value(v, "an absolute URL"));
    return AbsoluteUrl{std::string(v.get_string())};
  }
};

}  // namespace halyx::json

namespace halyx::config {
namespace {

using Assign = Status (*)(WindowConfig&, const bj::value&);

// Taking the member as a template argument makes each instantiation a plain function of the Assign
// signature, so the table can hold members of different types side by side. T is the member's own
// type with the reference stripped, and it selects the decoder.
template <auto Member>
Status assign(WindowConfig& c, const bj::value& v) {
  using T = std::remove_cvref_t<decltype(c.*Member)>;
  auto r = json::decode<T>(v);
  if (!r) return fail(std::move(r.error()));
  // Reached only after a successful decode, so a bad value leaves this member at its default.
  c.*Member = std::move(*r);
  return {};
}

struct Field {
  std::string_view name;
  // Two slots suffice for the longest row, disableInputAccessoryView; a field with more aliases
  // needs a larger array.
  std::array<std::string_view, 2> aliases;  // empty entries unused
  Assign assign;
};

using W = WindowConfig;
// Field order is the record's order: the accepted-keys list and the array form follow it.
constexpr Field kFields[] = {
    {"label", {}, &assign<&W::label>},
    {"create", {}, &assign<&W::create>},
    {"url", {}, &assign<&W::url>},
    {"userAgent", {"user-agent"}, &assign<&W::user_agent>},
    {"dragDropEnabled", {"drag-drop-enabled"}, &assign<&W::drag_drop_enabled>},
    {"center", {}, &assign<&W::center>},
    {"x", {}, &assign<&W::x>},
    {"y", {}, &assign<&W::y>},
    {"width", {}, &assign<&W::width>},
    {"height", {}, &assign<&W::height>},
    {"minWidth", {"min-width"}, &assign<&W::min_width>},
    {"minHeight", {"min-height"}, &assign<&W::min_height>},
    {"maxWidth", {"max-width"}, &assign<&W::max_width>},
    {"maxHeight", {"max-height"}, &assign<&W::max_height>},
    {"preventOverflow", {"prevent-overflow"}, &assign<&W::prevent_overflow>},
    {"resizable", {}, &assign<&W::resizable>},
    {"maximizable", {}, &assign<&W::maximizable>},
    {"minimizable", {}, &assign<&W::minimizable>},
    {"closable", {}, &assign<&W::closable>},
    {"title", {}, &assign<&W::title>},
    {"fullscreen", {}, &assign<&W::fullscreen>},
    {"focus", {}, &assign<&W::focus>},
    {"focusable", {}, &assign<&W::focusable>},
    {"transparent", {}, &assign<&W::transparent>},
    {"maximized", {}, &assign<&W::maximized>},
    {"visible", {}, &assign<&W::visible>},
    {"decorations", {}, &assign<&W::decorations>},
    {"alwaysOnBottom", {"always-on-bottom"}, &assign<&W::always_on_bottom>},
    {"alwaysOnTop", {"always-on-top"}, &assign<&W::always_on_top>},
    {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}, &assign<&W::visible_on_all_workspaces>},
    {"contentProtected", {"content-protected"}, &assign<&W::content_protected>},
    {"skipTaskbar", {"skip-taskbar"}, &assign<&W::skip_taskbar>},
    {"windowClassname", {}, &assign<&W::window_classname>},
    {"theme", {}, &assign<&W::theme>},
    {"titleBarStyle", {"title-bar-style"}, &assign<&W::title_bar_style>},
    {"trafficLightPosition", {"traffic-light-position"}, &assign<&W::traffic_light_position>},
    {"hiddenTitle", {"hidden-title"}, &assign<&W::hidden_title>},
    {"acceptFirstMouse", {"accept-first-mouse"}, &assign<&W::accept_first_mouse>},
    {"tabbingIdentifier", {"tabbing-identifier"}, &assign<&W::tabbing_identifier>},
    {"additionalBrowserArgs", {"additional-browser-args"}, &assign<&W::additional_browser_args>},
    {"shadow", {}, &assign<&W::shadow>},
    {"windowEffects", {"window-effects"}, &assign<&W::window_effects>},
    {"incognito", {}, &assign<&W::incognito>},
    {"parent", {}, &assign<&W::parent>},
    {"proxyUrl", {"proxy-url"}, &assign<&W::proxy_url>},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, &assign<&W::zoom_hotkeys_enabled>},
    {"browserExtensionsEnabled", {"browser-extensions-enabled"}, &assign<&W::browser_extensions_enabled>},
    {"useHttpsScheme", {"use-https-scheme"}, &assign<&W::use_https_scheme>},
    {"devtools", {}, &assign<&W::devtools>},
    {"backgroundColor", {"background-color"}, &assign<&W::background_color>},
    {"backgroundThrottling", {"background-throttling"}, &assign<&W::background_throttling>},
    {"javascriptDisabled", {"javascript-disabled"}, &assign<&W::javascript_disabled>},
    {"allowLinkPreview", {"allow-link-preview"}, &assign<&W::allow_link_preview>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     &assign<&W::disable_input_accessory_view>},
    {"dataDirectory", {"data-directory"}, &assign<&W::data_directory>},
    {"dataStoreIdentifier", {"data-store-identifier"}, &assign<&W::data_store_identifier>},
    {"scrollBarStyle", {"scroll-bar-style"}, &assign<&W::scroll_bar_style>},
    {"activityName", {"activity-name"}, &assign<&W::activity_name>},
    {"createdByActivityName", {"created-by-activity-name"}, &assign<&W::created_by_activity_name>},
    {"requestedBySceneIdentifier", {"requested-by-scene-identifier"}, &assign<&W::requested_by_scene_identifier>},
    {"generalAutofillEnabled", {"general-autofill-enabled"}, &assign<&W::general_autofill_enabled>},
};
constexpr std::size_t kFieldCount = std::size(kFields);
// Pins the table size because the length error in parse_window_config spells out 61. Adding a
// field means changing both, and placing it anywhere but last shifts the positions that array
// records rely on.
static_assert(kFieldCount == 61);

// The index of the field a spelling names, or -1.
int field_index(std::string_view key) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const Field& f = kFields[i];
    if (f.name == key) return static_cast<int>(i);
    // Unused slots are empty views, so without the emptiness test a key of "" would match the
    // first field, `label`.
    for (auto a : f.aliases)
      if (!a.empty() && a == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

const std::vector<std::string_view>& window_config_spellings() {
  // Built on the first call and shared afterwards; initialisation of a local static is
  // thread-safe. The views point at string literals in the table, so they stay valid for the life
  // of the program.
  static const std::vector<std::string_view> all = [] {
    std::vector<std::string_view> v;
    for (const Field& f : kFields) {
      v.push_back(f.name);
      for (auto a : f.aliases)
        if (!a.empty()) v.push_back(a);
    }
    return v;
  }();
  return all;
}

Result<WindowConfig> parse_window_config(const bj::value& v) {
  WindowConfig out;
  if (v.is_array()) {
    const auto& a = v.get_array();
    // Must come before the loop, which indexes kFields by element position and would otherwise run
    // past its end.
    if (a.size() > kFieldCount) {
      return fail(json::invalid_length(a.size(), "a window record with at most 61 elements"));
    }
    // Element 0 is `label`, 1 is `create`, 2 is `url`. An array may stop early: the remaining
    // fields keep their defaults, and an empty array gives a wholly default record. A null element
    // is not skipped but handed to the field's decoder.
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (auto st = kFields[i].assign(out, a[i]); !st) return fail(std::move(st.error()));
    }
    return out;
  }
  if (!v.is_object()) return fail(json::invalid_type(v, "a window record"));

  // Indexed by field, not by spelling. A boost::json object holds a key only once, so what this
  // catches is one field under two spellings: "userAgent" with "user-agent" fails as a duplicate
  // of `userAgent`.
  std::array<bool, kFieldCount> seen{};
  for (const auto& kv : v.get_object()) {
    const std::string_view key = kv.key();
    const int idx = field_index(key);
    // Must be tested before idx is used as an index below. Unknown keys are errors, not ignored,
    // so a typing mistake in a record is reported with the accepted spellings.
    if (idx < 0) {
      return fail("unknown field `" + std::string(key) + "`, expected " + json::backtick_list(window_config_spellings()));
    }
    const Field& f = kFields[idx];
    if (seen[idx]) return fail("duplicate field `" + std::string(f.name) + "`");
    seen[idx] = true;
    if (auto st = f.assign(out, kv.value()); !st) return fail(std::move(st.error()));
  }
  return out;
}

}  // namespace halyx::config
