/*
 * Turns the JSON that pages send about menus into typed values: kinds, icons, predefined items,
 * item payloads and the options for a new object. Two small helpers read single keys, and the
 * larger parsers combine them, calling each other through json::decode for nested values such as a
 * submenu's items. Payloads are told apart by trying the forms in a fixed order and taking the
 * first that fits, so most inner errors are replaced by one general text. Options for `new` are
 * read by a known kind instead, so their errors keep the detail.
 */
#include "halyx/plugins/menu/menu_values.hpp"

#include <algorithm>
#include <array>

namespace halyx::menu {
namespace bj = boost::json;
namespace {

// These names are fixed: pages use them.

constexpr std::array<std::string_view, 6> kKindNames{"Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"};

// The stated length must match the list. Too many names do not compile, but too few would leave
// empty entries at the end, and an empty string would then pass as a native icon.
constexpr std::array<std::string_view, 56> kNativeIcons{
    "Add", "Advanced", "Bluetooth", "Bookmarks", "Caution", "ColorPanel", "ColumnView", "Computer",
    "EnterFullScreen", "Everyone", "ExitFullScreen", "FlowView", "Folder", "FolderBurnable", "FolderSmart",
    "FollowLinkFreestanding", "FontPanel", "GoLeft", "GoRight", "Home", "IChatTheater", "IconView", "Info",
    "InvalidDataFreestanding", "LeftFacingTriangle", "ListView", "LockLocked", "LockUnlocked", "MenuMixedState",
    "MenuOnState", "MobileMe", "MultipleDocuments", "Network", "Path", "PreferencesGeneral", "QuickLook",
    "RefreshFreestanding", "Refresh", "Remove", "RevealFreestanding", "RightFacingTriangle", "Share", "Slideshow",
    "SmartBadge", "StatusAvailable", "StatusNone", "StatusPartiallyAvailable", "StatusUnavailable",
    "StopProgressFreestanding", "StopProgress", "TrashEmpty", "TrashFull", "User", "UserAccounts", "UserGroup",
    "UserGuest"};

// An optional key of an object: absent and null are nothing; a value of the wrong type fails.
template <class T>
Result<std::optional<T>> optional_key(const bj::object& o, std::string_view key) {
  const bj::value* v = o.if_contains(key);
  if (!v || v->is_null()) return std::optional<T>{};
  auto r = json::decode<T>(*v);
  if (!r) return fail(std::move(r.error()));
  return std::optional<T>(std::move(*r));
}

// A required key: absent fails.
template <class T>
Result<T> required_key(const bj::object& o, std::string_view key) {
  // Unlike in optional_key, null counts as present here and goes to the decoder of T, which
  // decides whether it is acceptable.
  const bj::value* v = o.if_contains(key);
  if (!v) return fail("missing field `" + std::string(key) + "`");
  return json::decode<T>(*v);
}

// Reads the keys shared by the item forms; `enabled` is true when left out. The error text is
// brief because parse_item_payload only tests for failure and moves on to another form.
Result<ItemCommon> read_common(const bj::object& o, bool with_shortcut_and_handler) {
  ItemCommon c;
  auto id = optional_key<std::string>(o, "id");
  auto enabled = optional_key<bool>(o, "enabled");
  if (!id || !enabled) return fail("invalid item");
  c.id = *id;
  c.enabled = enabled->value_or(true);
  if (with_shortcut_and_handler) {
    auto accelerator = optional_key<std::string>(o, "accelerator");
    auto handler = optional_key<std::string>(o, "handler");
    if (!accelerator || !handler) return fail("invalid item");
    c.accelerator = *accelerator;
    c.handler = *handler;
  }
  return c;
}

Result<AboutRecord> parse_about(const bj::value& v) {
  if (!v.is_object()) return fail(json::invalid_type(v, "an About record"));
  const bj::object& o = v.get_object();
  AboutRecord a;
  // Pairs each page-side key with the field it fills, so one loop reads all nine. The pointers
  // lead into `a`, which must therefore be declared before the table. The first value of a wrong
  // type ends the reading.
  const std::pair<std::string_view, std::optional<std::string>*> texts[] = {
      {"name", &a.name},         {"version", &a.version}, {"shortVersion", &a.short_version},
      {"comments", &a.comments}, {"copyright", &a.copyright}, {"license", &a.license},
      {"website", &a.website},   {"websiteLabel", &a.website_label}, {"credits", &a.credits}};
  for (const auto& [key, out] : texts) {
    auto r = optional_key<std::string>(o, key);
    if (!r) return fail(std::move(r.error()));
    *out = std::move(*r);
  }
  auto authors = optional_key<std::vector<std::string>>(o, "authors");
  if (!authors) return fail(std::move(authors.error()));
  a.authors = std::move(*authors);
  auto icon = optional_key<ImageValue>(o, "icon");
  if (!icon) return fail(std::move(icon.error()));
  a.icon = std::move(*icon);
  return a;
}

}  // namespace

// The index in kKindNames is cast straight to ItemKind, so the names must stand in the enum's
// order: "Check", at index 4, becomes the kind with value 4. The list in the error text is a
// separate copy to keep in step.
Result<ItemKind> parse_item_kind(const bj::value& v) {
  if (!v.is_string()) return fail(json::invalid_type(v, "a menu item kind"));
  const std::string_view s = v.get_string();
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == s) return static_cast<ItemKind>(i);
  }
  return fail(json::unknown_variant(s, {"Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon"}));
}

Result<MenuIcon> parse_menu_icon(const bj::value& v) {
  // Native names are tried first, since a string can also be an image value, namely a file path. A
  // string not in the list is left to parse_image_value.
  if (v.is_string() && std::find(kNativeIcons.begin(), kNativeIcons.end(), std::string_view(v.get_string())) !=
                           kNativeIcons.end()) {
    return MenuIcon{NativeIcon{std::string(v.get_string())}};
  }
  auto image = parse_image_value(v);
  if (!image) return fail(std::string(kNoIconForm));
  return MenuIcon{std::move(*image)};
}

Result<PredefinedItem> parse_predefined_item(const bj::value& v) {
  if (v.is_string()) {
    auto kind = predefined_from_name(v.get_string());
    // About carries its record: the bare name is not one of the accepted forms.
    if (kind && *kind != Predefined::About) return PredefinedItem{*kind, std::nullopt};
  } else if (v.is_object() && v.get_object().size() == 1 && v.get_object().contains("About")) {
    // Reached only if "About" is the object's sole key; with a second key the object fits no form.
    // An error inside the record is passed on as it is, more telling than the general text below.
    const bj::value& record = v.get_object().at("About");
    if (record.is_null()) return PredefinedItem{Predefined::About, std::nullopt};
    auto about = parse_about(record);
    if (!about) return fail(std::move(about.error()));
    return PredefinedItem{Predefined::About, std::move(*about)};
  }
  return fail("data did not match any predefined menu item: a predefined item name, or {\"About\": record or null}");
}

// The order of the forms decides. An object with `text`, `checked` and `icon` becomes a check
// item, as that form is tried first. A form whose own key has a wrong type is passed over, so
// {"text": "A", "checked": "yes"} ends as a plain item.
Result<ItemPayload> parse_item_payload(const bj::value& v) {
  // 1. An item reference: [resource id, item kind].
  if (v.is_array() && v.get_array().size() == 2) {
    auto rid = json::decode<std::uint32_t>(v.get_array()[0]);
    auto kind = parse_item_kind(v.get_array()[1]);
    if (rid && kind) return ItemPayload{ItemRef{*rid, *kind}};
  }
  if (!v.is_object()) return fail(std::string(kNoPayloadForm));
  const bj::object& o = v.get_object();
  // 2. A predefined item.
  if (auto item = required_key<PredefinedItem>(o, "item")) {
    if (auto text = optional_key<std::string>(o, "text")) return ItemPayload{PredefinedPayload{std::move(*item), *text}};
  }
  // All the forms from here on need a text, so without one there is no point in trying them.
  auto text = required_key<std::string>(o, "text");
  if (!text) return fail(std::string(kNoPayloadForm));
  // 3. A check item.
  if (auto checked = required_key<bool>(o, "checked")) {
    if (auto common = read_common(o, true)) return ItemPayload{CheckPayload{*text, *checked, std::move(*common)}};
  }
  // 4. An icon item.
  if (auto icon = required_key<MenuIcon>(o, "icon")) {
    if (auto common = read_common(o, true)) return ItemPayload{IconPayload{*text, std::move(*icon), std::move(*common)}};
  }
  // 5. A submenu.
  if (auto items = required_key<std::vector<ItemPayload>>(o, "items")) {
    // False leaves `accelerator` and `handler` unread, as a submenu has neither.
    auto common = read_common(o, false);
    auto icon = optional_key<MenuIcon>(o, "icon");
    if (common && icon) {
      return ItemPayload{SubmenuPayload{*text, std::move(*items), common->id, common->enabled, std::move(*icon)}};
    }
  }
  // 6. A plain item.
  if (auto common = read_common(o, true)) return ItemPayload{PlainPayload{*text, std::move(*common)}};
  return fail(std::string(kNoPayloadForm));
}

namespace {

// Gives the type to decode for a target: std::string for a std::optional<std::string> field, and
// the type itself for others. Fields with and without a default can then share read_option.
template <class T>
struct Unwrapped {
  using type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
};

// Reads `key` of `o` into `into` as its type, when it is there: absent and null are the same.
template <class T>
Status read_option(const bj::object& o, std::string_view key, T& into) {
  // When the key is absent, null or of a wrong type, `into` keeps the value it had, so the
  // defaults in NewFields stand.
  const bj::value* v = o.if_contains(key);
  if (!v || v->is_null()) return {};
  auto value = json::decode<typename Unwrapped<T>::type>(*v);
  if (!value) return fail(std::move(value.error()));
  into = std::move(*value);
  return {};
}

}  // namespace

Result<NewFields> read_new_options(ItemKind kind, const bj::value& options) {
  // Stands in for null options. It must be declared in this scope, because `o` below is a
  // reference that may refer to it.
  const bj::object empty;
  if (!options.is_null() && !options.is_object()) return fail(json::invalid_type(options, "new options"));
  const bj::object& o = options.is_object() ? options.get_object() : empty;
  NewFields f;
  const bool item_kind = kind == ItemKind::MenuItem || kind == ItemKind::Check || kind == ItemKind::Icon;
  // Each step runs only while `st` is good, so the first error is the one reported. Keys that do
  // not belong to the kind are not looked at: a `checked` of the wrong type is no error for an
  // Icon.
  Status st = read_option(o, "id", f.id);
  if (st) st = read_option(o, "text", f.text);
  if (st) st = read_option(o, "enabled", f.enabled);
  if (st && kind == ItemKind::Predefined) st = read_option(o, "item", f.predefined);
  if (st && item_kind) st = read_option(o, "accelerator", f.accelerator);
  if (st && kind == ItemKind::Check) st = read_option(o, "checked", f.checked);
  if (st && (kind == ItemKind::Icon || kind == ItemKind::Submenu)) st = read_option(o, "icon", f.icon);
  if (st && (kind == ItemKind::Menu || kind == ItemKind::Submenu)) st = read_option(o, "items", f.items);
  if (!st) return fail(std::move(st.error()));
  return f;
}


}  // namespace halyx::menu
