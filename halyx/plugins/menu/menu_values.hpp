#pragma once
// What pages give the menu commands: item kinds, item references, menu icons, About records and the
// item payloads (six forms, tried in order; the first that fits is taken).
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "halyx/core/json_read.hpp"
#include "halyx/core/menu_predefined.hpp"
#include "halyx/core/result.hpp"
#include "halyx/plugins/image/image_value.hpp"

namespace halyx::menu {

// These texts are fixed: pages see them.
inline constexpr std::string_view kNoPayloadForm =
    "data did not match any accepted menu item form: an item reference, a predefined item, a check item, an "
    "icon item, a submenu, or a plain item";
inline constexpr std::string_view kNoIconForm =
    "data did not match any accepted menu icon form: a native icon name, or an image value";

Result<ItemKind> parse_item_kind(const boost::json::value& v);

// [resource id, item kind]: an object in the calling web view's resource table.
struct ItemRef {
  std::uint32_t rid = 0;
  ItemKind kind = ItemKind::MenuItem;
};

// One of the system's named images, or an image value.
using MenuIcon = std::variant<NativeIcon, ImageValue>;
Result<MenuIcon> parse_menu_icon(const boost::json::value& v);

struct AboutRecord {
  std::optional<std::string> name, version, short_version, comments, copyright, license, website, website_label,
      credits;
  std::optional<std::vector<std::string>> authors;
  std::optional<ImageValue> icon;
};

// A predefined item's name: the kind's name as a string, except About: {"About": record or null}.
struct PredefinedItem {
  Predefined kind = Predefined::Separator;
  std::optional<AboutRecord> about;
};
Result<PredefinedItem> parse_predefined_item(const boost::json::value& v);

// What new items share: an id, whether it can be chosen, its shortcut and the channel that hears it
// (the channel reference as the page wrote it).
struct ItemCommon {
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<std::string> accelerator;
  std::optional<std::string> handler;
};

struct ItemPayload;
struct PredefinedPayload {
  PredefinedItem item;
  std::optional<std::string> text;
};
struct CheckPayload {
  std::string text;
  bool checked = false;
  ItemCommon common;
};
struct IconPayload {
  std::string text;
  MenuIcon icon;
  ItemCommon common;
};
struct SubmenuPayload {
  std::string text;
  std::vector<ItemPayload> items;
  std::optional<std::string> id;
  bool enabled = true;
  std::optional<MenuIcon> icon;
};
struct PlainPayload {
  std::string text;
  ItemCommon common;
};
struct ItemPayload {
  std::variant<ItemRef, PredefinedPayload, CheckPayload, IconPayload, SubmenuPayload, PlainPayload> form;
};
Result<ItemPayload> parse_item_payload(const boost::json::value& v);

// The options of `new` as read for a kind: only the keys the kind reads; absent and null are the same.
struct NewFields {
  std::optional<std::string> id;
  std::optional<std::string> text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<menu::PredefinedItem> predefined;
  std::optional<menu::MenuIcon> icon;
  std::vector<menu::ItemPayload> items;
};

// Reads `options` (null or a record) for `kind`. Its errors are the reader's, which the command words
// as argument errors.
Result<NewFields> read_new_options(ItemKind kind, const boost::json::value& options);


}  // namespace halyx::menu

template <>
struct halyx::json::Decoder<halyx::menu::ItemKind> {
  static constexpr std::string_view page_type = "MenuItemKind";
  static halyx::Result<halyx::menu::ItemKind> decode(const boost::json::value& v) { return halyx::menu::parse_item_kind(v); }
};
template <>
struct halyx::json::Decoder<halyx::menu::ItemPayload> {
  static constexpr std::string_view page_type = "MenuItemOptions";
  static halyx::Result<halyx::menu::ItemPayload> decode(const boost::json::value& v) {
    return halyx::menu::parse_item_payload(v);
  }
};
template <>
struct halyx::json::Decoder<halyx::menu::MenuIcon> {
  static constexpr std::string_view page_type = "MenuIcon";
  static halyx::Result<halyx::menu::MenuIcon> decode(const boost::json::value& v) { return halyx::menu::parse_menu_icon(v); }
};
template <>
struct halyx::json::Decoder<halyx::menu::PredefinedItem> {
  static constexpr std::string_view page_type = "PredefinedMenuItem";
  static halyx::Result<halyx::menu::PredefinedItem> decode(const boost::json::value& v) {
    return halyx::menu::parse_predefined_item(v);
  }
};
