// The menu plugin: building menus out of items, reading and changing them. Menu objects live in the
// calling web view's resource table, named by resource id and kind.
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "halyx/core/menu_text.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/menu/menu_values.hpp"
#include "halyx/plugins/window/window_values.hpp"
#include "halyx/services/menus.hpp"
#include "halyx/services/services.hpp"

namespace halyx {
namespace bj = boost::json;

// The item `remove` takes out: a reference [rid, kind], read by the command itself.
struct ItemReferenceArg {
  // Elements stay undecoded here; the command hands them to the shared item parser, so a malformed
  // reference is answered with the text written in `remove` itself.
  std::vector<bj::value> parts;
};

// Turns the argument into a list of JSON values without looking at their number or types. Both [7,
// "Check"] and [true] get through, and `remove` then tells them apart.
template <>
struct json::Decoder<ItemReferenceArg> {
  static constexpr std::string_view page_type = "MenuItemReference";
  static Result<ItemReferenceArg> decode(const bj::value& v) {
    auto parts = json::decode<std::vector<bj::value>>(v);
    if (!parts) return fail(std::move(parts.error()));
    return ItemReferenceArg{std::move(*parts)};
  }
};

// The options of `new`, read by the kind being made.
struct NewOptions {
  // Kept as raw JSON because the fields that apply depend on the `kind` argument, which a decoder
  // seeing one argument at a time cannot know. make_new brings the two together.
  bj::value value;
};

// Accepts every JSON value, so this decoder reports no error of its own; read_new_options later
// refuses whatever is neither null nor an object.
template <>
struct json::Decoder<NewOptions> {
  static constexpr std::string_view page_type = "NewMenuItemOptions";
  static Result<NewOptions> decode(const bj::value& v) { return NewOptions{v}; }
};

namespace {

using menu::ItemKind;
using menu::MenuObject;
using MenuPtr = std::shared_ptr<MenuObject>;

// The object under `rid`, when it is of `kind` (any kind when none is given).
Result<MenuPtr> lookup(const Call& call, std::uint32_t rid, std::optional<ItemKind> kind) {
  // A missing entry and an entry of another kind get the same answer. If 5 names a Check item and
  // the page asks for 5 as an Icon, the error is the invalid resource id for 5, just as when 5
  // names nothing.
  auto object = webview_resources(call)->get<MenuObject>(rid);
  if (!object || (kind && object->kind() != *kind)) return fail(invalid_resource_id(rid));
  return object;
}

// [rid, id] (with the kind too for items found in a menu): each answer adds the object to the table
// under a fresh id.
Result<bj::value> reference(const Call& call, const MenuPtr& object, bool with_kind) {
  // The object goes into the table first because its new id is the first element of the answer;
  // when the table refuses it, there is no reference to give. The result is for example [12,
  // "open"], or [12, "open", "Check"] with the kind, and that last form can be passed back as an
  // item payload.
  auto rid = webview_resources(call)->add(object);
  if (!rid) return fail(std::move(rid.error()));
  bj::array out{*rid, bj::string(object->id())};
  if (with_kind) out.emplace_back(bj::string(menu::item_kind_name(object->kind())));
  return bj::value(std::move(out));
}

// The sets are short lists of kinds, so a linear search does.
bool accepts(std::initializer_list<ItemKind> kinds, ItemKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// An absent accelerator passes. The parsed result is dropped, since this only decides whether the
// text is acceptable; the objects keep the text itself. The prefix matches the one in
// kAcceleratorError, so change both together.
Status check_accelerator(const std::optional<std::string>& accelerator) {
  if (!accelerator) return {};
  if (auto a = menu::parse_accelerator(*accelerator, false); !a) return fail("menu error: " + a.error());
  return {};
}

// A menu icon's image passes the checks a window icon's does.
Result<config::Image> icon_image(const Call& call, const ImageValue& value) {
  // Resource ids inside the value are resolved in the calling web view's own table, the same one
  // its menu objects live in.
  auto image = to_image(value, *webview_resources(call));
  if (!image) return fail(std::move(image.error()));
  if (auto valid = validate_icon(*image); !valid) return fail(std::move(valid.error()));
  return image;
}

// A native icon is carried over by name and skips the image checks, having no pixels to check. The
// std::get relies on ImageValue being the only other alternative of MenuIcon; with a third one it
// would throw.
Result<menu::ShownIcon> shown_icon(const Call& call, const menu::MenuIcon& icon) {
  if (const auto* native = std::get_if<menu::NativeIcon>(&icon)) return menu::ShownIcon{*native};
  auto image = icon_image(call, std::get<ImageValue>(icon));
  if (!image) return fail(std::move(image.error()));
  return menu::ShownIcon{std::move(*image)};
}

// Copies the record's texts and turns its icon value into a checked image. Any icon error fails
// the whole conversion, so no About information is produced without an icon the page asked for.
Result<menu::AboutInfo> about_info(const Call& call, const menu::AboutRecord& r) {
  // The initializers are positional and must follow the order of AboutInfo's fields. Swapping two
  // texts of the same type would still compile and show them in each other's place. The last one,
  // the icon, starts empty and is filled below.
  menu::AboutInfo about{r.name, r.version, r.short_version, r.comments, r.copyright, r.license, r.website,
                        r.website_label, r.credits, r.authors, std::nullopt};
  if (r.icon) {
    auto image = icon_image(call, *r.icon);
    if (!image) return fail(std::move(image.error()));
    about.icon = std::move(*image);
  }
  return about;
}

// A predefined item of this name, titled `text` or with its built-in text.
Result<MenuPtr> make_predefined(const Call& call, const menu::PredefinedItem& name, const std::optional<std::string>& text) {
  // Made without an id argument, unlike the other kinds, since neither the payload nor the options
  // hand one to this function.
  auto item = MenuObject::make(ItemKind::Predefined);
  item->set_predefined(name.kind);
  // Only an absent text brings in the built-in one; an empty string given by the page is kept. The
  // package name is passed along for built-in texts that mention the application.
  item->set_text(text ? *text : menu::builtin_text(name.kind, call.app.context().package_info.name));
  // An About item written as {"About": null} arrives with no record, so it is made without About
  // information rather than refused.
  if (name.about) {
    auto about = about_info(call, *name.about);
    if (!about) return fail(std::move(about.error()));
    item->set_about(std::move(*about));
  }
  return item;
}

// The channel hears the object's identifier while the object lives and its document stays. A call of
// a document already replaced registers nothing: nothing could receive on it.
void register_channel(const Call& call, const MenuPtr& object, ChannelArg channel) {
  // The channel must be given up explicitly on this path, because it is not handed to the registry
  // that would otherwise take it over.
  if (!caller_webview(call)) {
    channel->abandon();
    return;
  }
  // The object's id is the key here, and on_initialize looks channels up by the same id when an
  // item is chosen. The object, the web view label and the document go along to bound how long the
  // registration lasts.
  call.app.menu_channels().set(object->id(), std::move(channel), object, call.webview_label, call.document);
}

// Connects the optional handler of an item payload. No handler is fine and registers nothing. The
// text is wrapped as a JSON value again because channel_arg reads the JSON form; text that names
// no channel fails the item being built.
Status register_handler(const Call& call, const std::optional<std::string>& handler, const MenuPtr& object) {
  if (!handler) return {};
  auto channel = channel_arg(call, bj::value(*handler));
  if (!channel) return fail(std::move(channel.error()));
  register_channel(call, object, std::move(*channel));
  return {};
}

// Declared ahead because the two functions call each other: build_item fills a submenu through
// add_items, which builds each nested item through build_item.
Status add_items(const Call& call, const MenuPtr& container, const std::vector<menu::ItemPayload>& items,
                 std::optional<std::size_t> position, bool each_at_front);

// A new item from a payload (or the object a reference names), not put into the table.
Result<MenuPtr> build_item(const Call& call, const menu::ItemPayload& payload) {
  // Each payload form is a distinct type, so the branch is picked at compile time. The explicit
  // return type is needed as the branches return different things: a lookup result, a failure or a
  // plain pointer.
  return std::visit(
      [&](const auto& p) -> Result<MenuPtr> {
        using P = std::decay_t<decltype(p)>;
        // A reference yields the existing object, not a copy. Adding it to a container therefore
        // shares it: a later set_text through its own id changes the item in that menu too.
        if constexpr (std::is_same_v<P, menu::ItemRef>) {
          return lookup(call, p.rid, p.kind);
        } else if constexpr (std::is_same_v<P, menu::PredefinedPayload>) {
          return make_predefined(call, p.item, p.text);
        } else if constexpr (std::is_same_v<P, menu::SubmenuPayload>) {
          // Submenus have no accelerator or handler, matching read_common being told not to read
          // those keys for them.
          auto item = MenuObject::make(ItemKind::Submenu, p.id);
          item->set_text(p.text);
          item->set_enabled(p.enabled);
          if (p.icon) {
            auto icon = shown_icon(call, *p.icon);
            if (!icon) return fail(std::move(icon.error()));
            item->set_icon(std::move(*icon));
          }
          // The nested items go in before the submenu is returned, so the outer container receives
          // it only once it is complete. A failing nested item, however deep, makes the whole
          // submenu fail and its error travels up unchanged.
          if (auto st = add_items(call, item, p.items, std::nullopt, false); !st) return fail(std::move(st.error()));
          return item;
        } else {
          // A payload that is neither Check nor Icon makes a MenuItem, so a new payload type added
          // without a branch of its own would end up here as a plain item.
          constexpr ItemKind kind = std::is_same_v<P, menu::CheckPayload>  ? ItemKind::Check
                                    : std::is_same_v<P, menu::IconPayload> ? ItemKind::Icon
                                                                           : ItemKind::MenuItem;
          // Checked before the object exists, so an unreadable accelerator stops the item before
          // its icon is converted or its handler is registered.
          if (auto st = check_accelerator(p.common.accelerator); !st) return fail(std::move(st.error()));
          auto item = MenuObject::make(kind, p.common.id);
          item->set_text(p.text);
          item->set_enabled(p.common.enabled);
          item->set_accelerator(p.common.accelerator);
          if constexpr (std::is_same_v<P, menu::CheckPayload>) item->set_checked(p.checked);
          if constexpr (std::is_same_v<P, menu::IconPayload>) {
            auto icon = shown_icon(call, p.icon);
            if (!icon) return fail(std::move(icon.error()));
            item->set_icon(std::move(*icon));
          }
          // Registered last, after each step that can refuse this item, so a channel is not tied
          // to an item that failed its accelerator or icon check.
          if (auto st = register_handler(call, p.common.handler, item); !st) return fail(std::move(st.error()));
          return item;
        }
      },
      payload.form);
}

// Adds items in order: at the end, at the front one by one, or from a position on. An error part-way
// leaves the items added so far.
Status add_items(const Call& call, const MenuPtr& container, const std::vector<menu::ItemPayload>& items,
                 std::optional<std::size_t> position, bool each_at_front) {
  // Each item is built and inserted before the next is built, so an error in the third of five
  // payloads leaves two added and the last two unread. An empty list succeeds and changes nothing.
  for (const auto& payload : items) {
    auto item = build_item(call, payload);
    if (!item) return fail(std::move(item.error()));
    // Putting each at the front wins over a position if both are given. `position` is this
    // function's own copy and moves on after each insert, which keeps a run of items in the order
    // given.
    Status st = each_at_front ? container->insert(0, *item)
                : position    ? container->insert((*position)++, *item)
                              : container->append(*item);
    if (!st) return st;
  }
  return {};
}

// A container command's target: the kind must be Menu or Submenu.
Result<MenuPtr> container(const Call& call, std::uint32_t rid, ItemKind kind) {
  // The kind is judged before the table is consulted, so asking for a Check as a container gives
  // the unexpected kind error even when the id is unknown. A Submenu's id passed with the kind
  // Menu gets past this line and fails in lookup instead.
  if (kind != ItemKind::Menu && kind != ItemKind::Submenu) return fail(std::string(menu::kUnexpectedKind));
  return lookup(call, rid, kind);
}

// An item command's target, of one of the kinds the command accepts.
Result<MenuPtr> item_of(const Call& call, std::uint32_t rid, ItemKind kind, std::initializer_list<ItemKind> kinds) {
  // Tests the kind the page claims; lookup then tests that the object really has it. Both are
  // needed: the first keeps out kinds the command does not handle, the second keeps a page from
  // naming an accepted kind for another object.
  if (!accepts(kinds, kind)) return fail(std::string(menu::kUnexpectedKind));
  return lookup(call, rid, kind);
}

// `new`: the object of that kind made from its options.
Result<MenuPtr> make_new(const Call& call, ItemKind kind, const bj::value& options) {
  // Options of null count as an empty object, so `new` without options makes a Menu, MenuItem,
  // Check or Submenu from the defaults. Predefined and Icon are refused below when their essential
  // key is absent.
  auto read = menu::read_new_options(kind, options);
  if (!read) return fail(invalid_args("options", "new", read.error()));
  menu::NewFields& f = *read;
  // A predefined item takes just its `item` and `text` from the options, then returns early; the
  // steps below are for the other kinds.
  if (kind == ItemKind::Predefined) {
    if (!f.predefined) return fail("a predefined menu item needs its `item`");
    return make_predefined(call, *f.predefined, f.text);
  }
  if (kind == ItemKind::Icon && !f.icon) return fail("an icon menu item needs its `icon`");
  if (auto st = check_accelerator(f.accelerator); !st) return fail(std::move(st.error()));
  auto object = MenuObject::make(kind, f.id);
  // A Menu is a top-level container and gets neither text nor enabled state, in line with kTitled
  // and kEnablable, which leave it out.
  if (kind != ItemKind::Menu) {
    object->set_text(f.text.value_or(std::string()));
    object->set_enabled(f.enabled);
  }
  if (f.accelerator) object->set_accelerator(f.accelerator);
  if (kind == ItemKind::Check) object->set_checked(f.checked);
  // Set only for Icon and Submenu, since read_new_options reads the key for no other kind.
  if (f.icon) {
    auto shown = shown_icon(call, *f.icon);
    if (!shown) return fail(std::move(shown.error()));
    object->set_icon(std::move(*shown));
  }
  // Runs for each remaining kind, but `items` is read only for Menu and Submenu; for the others
  // the list is empty and this does nothing. The object is returned, and so gets a table id, only
  // if every item was added.
  if (auto st = add_items(call, object, f.items, std::nullopt, false); !st) return fail(std::move(st.error()));
  return object;
}

// What a change to a menu leads to: the native menus showing it follow.
Outcome changed(const Call& call, Outcome out) {
  // The change has already been made when this runs, as `out` is evaluated before the call. It
  // also signals when `out` is an error: an append that failed on its third item has still added
  // two, and the native menus must show them.
  call.app.menus().changed();
  return out;
}

// The window a popup or a window menu is for: the named one, else the calling web view's. Nothing
// when a label names no window.
std::optional<std::string> chosen_window(const Call& call, const std::optional<std::string>& label) {
  // Without a label the caller's own window label is returned without a check; only a label named
  // by the page is looked up.
  if (!label) return call.window_label;
  if (!call.app.windows().contains(*label)) return std::nullopt;
  return *label;
}

// A top-level menu for the installing commands (the kind is not given: it must be a Menu).
Result<MenuPtr> top_menu(const Call& call, std::uint32_t rid) { return lookup(call, rid, ItemKind::Menu); }

// [rid, id] of a menu that was replaced, or null.
Outcome replaced(const Call& call, const MenuPtr& previous) {
  // The old menu gets a new id in the caller's table, so the page can install it again even if it
  // never held a reference to it.
  if (!previous) return bj::value(nullptr);
  return outcome(reference(call, previous, false));
}

// Every kind except Menu. At namespace scope the list's backing array lives as long as the list
// itself, so item_of can iterate it at any time.
constexpr std::initializer_list<ItemKind> kTitled = {ItemKind::MenuItem, ItemKind::Predefined, ItemKind::Submenu,
                                                     ItemKind::Check, ItemKind::Icon};
// The titled kinds without Predefined, so asking for a predefined item's enabled state or setting
// it answers the unexpected kind error.
constexpr std::initializer_list<ItemKind> kEnablable = {ItemKind::MenuItem, ItemKind::Submenu, ItemKind::Check,
                                                        ItemKind::Icon};

// What the commands may answer, as the command reference lists it.
constexpr std::string_view kAcceleratorError = "menu error: <what is wrong with the accelerator>";
// Shared by `new` and by the three commands that add to a container, because all of them go
// through add_items.
constexpr std::string_view kAddingErrors[] = {
    "a menu cannot be an item of another menu",
    "a menu cannot be an item of itself",
    "menus nest at most 32 levels deep",
    menu::kTooManyItems,
    kAcceleratorError,
};
// The number is written by hand in the text above, so raising the depth bound stops the build
// until the text and this check are updated together.
static_assert(MenuObject::kMaxDepth == 32, "the reference's text names the nesting bound");
// The same tie for kTooManyItems, whose text is defined with the other menu errors.
static_assert(MenuObject::kMaxItems == 4096, "the refusal's text names the item bound");
// Reading new items: a payload that fits no form, an icon, a handler that is no channel.
constexpr std::string_view kPayloadErrors[] = {menu::kNoPayloadForm, menu::kNoIconForm, bridge::kInvalidChannelValue};
// Parts in angle brackets are placeholders in the listing; the actual answer has the reader's own
// message there. The last two entries repeat the literals in make_new and must change with them.
constexpr std::string_view kNewErrors[] = {
    "invalid args `options` for command `new`: <what the reader found wrong: a value of the wrong type, an item "
    "payload, predefined item name or menu icon that fits no form>",
    "a predefined menu item needs its `item`",
    "an icon menu item needs its `icon`",
};

// Every menu command runs on the task pool one after another, in the order the calls came: a page's
// changes to its menus apply in the order it made them, and a long walk over menus holds up one pool
// thread at most.
template <class F>
CommandSpec in_order(std::string name, F body) {
  // For commands without arguments besides the call itself, such as `create_default`.
  return command(std::move(name), std::move(body), RunOn::InOrder);
}
// Taking the keys as an array reference lets a braced list deduce its length. The keys stand in
// the order of the body's parameters after the Call: in `insert`, "position" is fourth and so is
// the position parameter.
template <std::size_t N, class F>
CommandSpec in_order(std::string name, const std::string_view (&keys)[N], F body) {
  return command(std::move(name), keys, std::move(body), RunOn::InOrder);
}

// Builds the table of commands, each with its argument keys, body, answer type and listed errors.
// The bodies share a pattern: find the target by id and kind, stop with its error text, act, then
// pass the answer through `changed` if a shown menu may look different. The fails_with lists
// describe the answers and should be kept in step with what the bodies call.
CommandTable menu_commands() {
  using Rid = std::uint32_t;
  return CommandTable({
      in_order("new", {"kind", "options", "handler"},
              [](const Call& call, ItemKind kind, std::optional<NewOptions> options, ChannelArg handler) -> Outcome {
                // Left-out options become null, which make_new reads as an empty set of options.
                auto object = make_new(call, kind, options ? options->value : bj::value(nullptr));
                if (!object) return error_text(object.error());
                // Done only once the object exists, since its id is the registration's key; a
                // refused `new` registers no channel for its handler.
                register_channel(call, *object, std::move(handler));
                return outcome(reference(call, *object, false));
              })
          .returns("MenuRef")
          .fails_with(kNewErrors)
          .fails_with(kAddingErrors)
          .fails_with({bridge::kInvalidChannelValue})
          .fails_with(kImageReadErrors)
          .fails_with(kIconErrors)
          .fails_with({kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("create_default", [](const Call& call) -> Outcome {
        // Only makes the default menu and returns its reference. Nothing is installed until the
        // page passes that id to a command such as `set_as_app_menu`.
        const auto& package = call.app.context().package_info;
        return outcome(reference(call, menu::default_menu_objects(package.name, package.version.to_string()), false));
      })
          .returns("MenuRef")
          .fails_with({kRandomSourceFailed, kTooManyResources}),
      in_order("items", {"rid", "kind"}, [](const Call& call, Rid rid, ItemKind kind) -> Outcome {
        auto object = lookup(call, rid, kind);
        if (!object) return error_text(object.error());
        bj::array out;
        // Children are listed in menu order, each with an id of its own in the table. Calling this
        // twice on a menu of three items adds six entries, two for each object.
        for (const auto& child : (*object)->children()) {
          auto r = reference(call, child, true);
          if (!r) return error_text(r.error());
          out.push_back(std::move(*r));
        }
        return bj::value(std::move(out));
      })
          .returns("MenuItemRef[]")
          .fails_with({kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("get", {"rid", "kind", "id"}, [](const Call& call, Rid rid, ItemKind kind, std::string id) -> Outcome {
        auto object = lookup(call, rid, kind);
        if (!object) return error_text(object.error());
        auto child = (*object)->child(id);
        // No child under that id is an ordinary answer, null, while a bad menu id is an error.
        if (!child) return bj::value(nullptr);
        return outcome(reference(call, child, true));
      })
          .returns("MenuItemRef | null")
          .fails_with({kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("append", {"rid", "kind", "items"},
              [](const Call& call, Rid rid, ItemKind kind, std::vector<menu::ItemPayload> items) -> Outcome {
                // The local `menu` does not get in the way of names like menu::kUnexpectedKind: a
                // name before :: is looked up among namespaces and types only.
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                return changed(call, outcome(add_items(call, *menu, items, std::nullopt, false)));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId})
          .fails_with(kAddingErrors)
          .fails_with(kPayloadErrors)
          .fails_with(kImageReadErrors)
          .fails_with(kIconErrors),
      in_order("prepend", {"rid", "kind", "items"},
              [](const Call& call, Rid rid, ItemKind kind, std::vector<menu::ItemPayload> items) -> Outcome {
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                // Each item goes to index 0, so the last one given ends up first: prepending A, B
                // to a menu holding X gives B, A, X.
                return changed(call, outcome(add_items(call, *menu, items, std::nullopt, true)));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId})
          .fails_with(kAddingErrors)
          .fails_with(kPayloadErrors)
          .fails_with(kImageReadErrors)
          .fails_with(kIconErrors),
      in_order("insert", {"rid", "kind", "items", "position"},
              [](const Call& call, Rid rid, ItemKind kind, std::vector<menu::ItemPayload> items,
                 std::uint64_t position) -> Outcome {
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                // The position is where the first item goes and the others follow it: inserting A,
                // B at 1 into X, Y uses indexes 1 and 2 and gives X, A, B, Y.
                return changed(call, outcome(add_items(call, *menu, items, static_cast<std::size_t>(position), false)));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId})
          .fails_with(kAddingErrors)
          .fails_with(kPayloadErrors)
          .fails_with(kImageReadErrors)
          .fails_with(kIconErrors),
      in_order("remove", {"rid", "kind", "item"},
              [](const Call& call, Rid rid, ItemKind kind, ItemReferenceArg item) -> Outcome {
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                // The parts are put back into a JSON array so the shared parser decides what a
                // reference is. From an array it can only yield an ItemRef, so [7, "Check"]
                // passes, while [7] or [7, "Other"] leaves `r` null. `r` points into `ref`, which
                // must stay in scope while it is used.
                auto ref = menu::parse_item_payload(bj::value(bj::array(item.parts.begin(), item.parts.end())));
                const auto* r = ref ? std::get_if<menu::ItemRef>(&ref->form) : nullptr;
                if (!r) return error_text("invalid args `item` for command `remove`: expected an item reference");
                auto target = lookup(call, r->rid, r->kind);
                if (!target) return error_text(target.error());
                // The object is passed, not its id, so any id the page holds for that item serves,
                // including one given out later by `items` or `get`.
                return changed(call, outcome((*menu)->remove(*target)));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId, menu::kNotAChild,
                       "invalid args `item` for command `remove`: expected an item reference"}),
      in_order("remove_at", {"rid", "kind", "position"},
              [](const Call& call, Rid rid, ItemKind kind, std::uint64_t position) -> Outcome {
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                auto removed = (*menu)->remove_at(static_cast<std::size_t>(position));
                // Nothing was taken out, so the answer is null and the native menus are not told
                // of a change.
                if (!removed) return bj::value(nullptr);
                // The item has already left the menu here, so the change is signalled even if the
                // table has no room for the reference.
                return changed(call, outcome(reference(call, removed, true)));
              })
          .returns("MenuItemRef | null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("text", {"rid", "kind"}, [](const Call& call, Rid rid, ItemKind kind) -> Outcome {
        auto item = item_of(call, rid, kind, kTitled);
        if (!item) return error_text(item.error());
        return bj::value((*item)->text());
      })
          .returns("string")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId}),
      in_order("set_text", {"rid", "kind", "text"}, [](const Call& call, Rid rid, ItemKind kind, std::string text) -> Outcome {
        auto item = item_of(call, rid, kind, kTitled);
        if (!item) return error_text(item.error());
        (*item)->set_text(std::move(text));
        return changed(call, bj::value(nullptr));
      })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId}),
      in_order("is_enabled", {"rid", "kind"}, [](const Call& call, Rid rid, ItemKind kind) -> Outcome {
        auto item = item_of(call, rid, kind, kEnablable);
        if (!item) return error_text(item.error());
        return bj::value((*item)->enabled());
      })
          .returns("boolean")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId}),
      in_order("set_enabled", {"rid", "kind", "enabled"}, [](const Call& call, Rid rid, ItemKind kind, bool on) -> Outcome {
        auto item = item_of(call, rid, kind, kEnablable);
        if (!item) return error_text(item.error());
        (*item)->set_enabled(on);
        return changed(call, bj::value(nullptr));
      })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId}),
      in_order("set_accelerator", {"rid", "kind", "accelerator"},
              [](const Call& call, Rid rid, ItemKind kind, std::optional<std::string> accelerator) -> Outcome {
                // Narrower than kEnablable: submenus can be enabled or disabled but take no
                // accelerator, just as their payloads carry none.
                auto item = item_of(call, rid, kind, {ItemKind::MenuItem, ItemKind::Check, ItemKind::Icon});
                if (!item) return error_text(item.error());
                // Checked before it is stored, so a bad text leaves the old accelerator in place.
                // Null passes the check and is stored as no accelerator.
                if (auto st = check_accelerator(accelerator); !st) return error_text(st.error());
                (*item)->set_accelerator(std::move(accelerator));
                return changed(call, bj::value(nullptr));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId, kAcceleratorError}),
      in_order("set_icon", {"rid", "kind", "icon"},
              [](const Call& call, Rid rid, ItemKind kind, std::optional<menu::MenuIcon> icon) -> Outcome {
                auto item = item_of(call, rid, kind, {ItemKind::Submenu, ItemKind::Icon});
                if (!item) return error_text(item.error());
                // Null takes the icon away, and needs no conversion or checks.
                if (!icon) {
                  (*item)->set_icon(std::nullopt);
                  return changed(call, bj::value(nullptr));
                }
                // Converted and checked in full before the item is touched, so a refused image
                // leaves the present icon as it was.
                auto shown = shown_icon(call, *icon);
                if (!shown) return error_text(shown.error());
                (*item)->set_icon(std::move(*shown));
                return changed(call, bj::value(nullptr));
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind})
          .fails_with(kImageReadErrors)
          .fails_with(kIconErrors),
      in_order("is_checked", {"rid"}, [](const Call& call, Rid rid) -> Outcome {
        // No kind is asked of the page because only Check items have this state; an id of another
        // kind gets the invalid resource id error.
        auto item = lookup(call, rid, ItemKind::Check);
        if (!item) return error_text(item.error());
        return bj::value((*item)->checked());
      })
          .returns("boolean")
          .fails_with({kInvalidResourceId}),
      in_order("set_checked", {"rid", "checked"}, [](const Call& call, Rid rid, bool on) -> Outcome {
        auto item = lookup(call, rid, ItemKind::Check);
        if (!item) return error_text(item.error());
        (*item)->set_checked(on);
        return changed(call, bj::value(nullptr));
      })
          .returns("null")
          .fails_with({kInvalidResourceId}),
      in_order("popup", {"rid", "kind", "window", "at"},
              [](const Call& call, Rid rid, ItemKind kind, std::optional<std::string> window,
                 std::optional<platform::PositionValue> at) -> Outcome {
                auto menu = container(call, rid, kind);
                if (!menu) return error_text(menu.error());
                const auto label = chosen_window(call, window);
                // A label that names no window shows nothing and answers null, not an error.
                if (!label) return bj::value(nullptr);
                // The snapshot is taken here, before the closure runs on the main thread, so the
                // popup shows the menu as it was at this call. The closure is mutable so that it
                // can move the snapshot out. It borrows `label` and `at` from this frame, relying
                // on `run` to return only after the closure is done.
                auto shown = call.app.main().run([&, snapshot = (*menu)->snapshot()](platform::Runtime& rt) mutable {
                  return rt.popup_menu(*label, std::move(snapshot), at);
                });
                if (!shown) return error_text(shown.error());
                return bj::value(nullptr);
              })
          .returns("null")
          .fails_with({menu::kUnexpectedKind, kInvalidResourceId}),
      in_order("set_as_app_menu", {"rid"}, [](const Call& call, Rid rid) -> Outcome {
        auto menu = top_menu(call, rid);
        if (!menu) return error_text(menu.error());
        InstalledMenus& menus = call.app.menus();
        // Recorded first, since `apply` carries what is recorded over to the native side. The menu
        // that was there before is kept for the answer.
        auto previous = menus.set_app_menu(*menu);
        if (auto st = call.app.main().run([&](platform::Runtime& rt) { menus.apply(rt); }); !st) return error_text(st.error());
        return replaced(call, previous);
      })
          .returns("MenuRef | null")
          .fails_with({kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("set_as_window_menu", {"rid", "window"},
              [](const Call& call, Rid rid, std::optional<std::string> window) -> Outcome {
                auto menu = top_menu(call, rid);
                if (!menu) return error_text(menu.error());
                // Checked and recorded on the main thread, where a window is destroyed: a window that
                // goes meanwhile cannot leave its menu to the next window under its label.
                InstalledMenus& menus = call.app.menus();
                auto previous = call.app.main().run([&](platform::Runtime& rt) -> std::optional<MenuPtr> {
                  const auto label = chosen_window(call, window);
                  // An empty pointer makes `replaced` answer null, so the page sees the same
                  // answer for an unknown window as for a window that had no menu of its own.
                  if (!label) return MenuPtr{};
                  auto replaced_menu = menus.set_window_menu(*label, *menu);
                  menus.apply(rt);
                  return replaced_menu;
                });
                if (!previous) return error_text(previous.error());
                return replaced(call, *previous);
              })
          .returns("MenuRef | null")
          .fails_with({kInvalidResourceId, kRandomSourceFailed, kTooManyResources}),
      in_order("set_as_windows_menu_for_nsapp", {"rid"}, [](const Call& call, Rid rid) -> Outcome {
        auto submenu = lookup(call, rid, ItemKind::Submenu);
        if (!submenu) return error_text(submenu.error());
        // Recorded here, then left to `changed` to bring the native side up to date, without a
        // main thread call of its own.
        call.app.menus().set_window_list_menu(*submenu);
        return changed(call, bj::value(nullptr));
      })
          .returns("null")
          .fails_with({kInvalidResourceId}),
      in_order("set_as_help_menu_for_nsapp", {"rid"}, [](const Call& call, Rid rid) -> Outcome {
        auto submenu = lookup(call, rid, ItemKind::Submenu);
        if (!submenu) return error_text(submenu.error());
        // The system's help search lives in this menu on macOS; elsewhere it is only recorded.
        call.app.menus().set_help_menu(*submenu);
        return changed(call, bj::value(nullptr));
      })
          .returns("null")
          .fails_with({kInvalidResourceId}),
  });
}

// Ties the command table to the name "menu" and links chosen items back to the pages that made
// them.
class MenuPlugin final : public Plugin {
 public:
  MenuPlugin() : Plugin("menu", menu_commands()) {}

 protected:
  // Takes no settings: the configuration value is ignored. The callback keeps a reference to
  // `app`, so the services must outlive the menu event list it is added to.
  Status on_initialize(Services& app, const bj::value&) override {
    // A chosen item's identifier goes, as a JSON string, to the channel registered for it.
    app.menu_events().add([&app](const std::string& item_id) {
      // Items without a handler have no channel, and choosing one does nothing here. Serializing
      // adds the quotes and escapes, so the id open is sent as "open". A failed send is dropped,
      // as there is no caller to report it to.
      if (auto channel = app.menu_channels().get(item_id)) (void)channel->send_json(bj::serialize(bj::value(item_id)));
    });
    return {};
  }
};

}  // namespace

// MenuPlugin sits in an unnamed namespace, so this function is how other source files get one.
std::unique_ptr<Plugin> make_menu_plugin() { return std::make_unique<MenuPlugin>(); }

}  // namespace halyx
