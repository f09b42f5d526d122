// What pages give the menu commands: item payloads in their six forms (the first that fits is taken),
// predefined item names, menu icons and item kinds.
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "halyx/plugins/menu/menu_values.hpp"

using namespace halyx::menu;
namespace bj = boost::json;

namespace {
const char* form_of(const ItemPayload& p) {
  static const char* names[] = {"reference", "predefined", "check", "icon", "submenu", "plain"};
  return names[p.form.index()];
}
}  // namespace

TEST(MenuValues, ItemPayloadsTakeTheFirstFormThatFits) {
  struct Case {
    const char* json;
    const char* form;  // nullptr: fits no form
  } cases[] = {
      {R"([3, "Check"])", "reference"},
      {R"({"item": "Copy"})", "predefined"},
      {R"({"item": {"About": null}, "text": "About us"})", "predefined"},
      {R"({"item": {"About": {"name": "Q", "authors": ["a"]}}})", "predefined"},
      {R"({"text": "Bold", "checked": true, "accelerator": "CmdOrCtrl+B"})", "check"},
      {R"({"text": "Home", "icon": "Home"})", "icon"},
      {R"({"text": "More", "items": [{"item": "Separator"}, {"text": "x"}]})", "submenu"},
      {R"({"text": "Plain", "id": "p1", "enabled": false, "handler": "__CHANNEL__:7"})", "plain"},
      // A form that does not fit hands over to the next: a check mark that is no boolean makes a plain item.
      {R"({"text": "x", "checked": "yes"})", "plain"},
      {R"({"text": "x", "icon": "NoSuchIcon"})", "icon"},  // any other text is an image path (refused later)
      {R"({"text": "x", "icon": true})", "plain"},
      {R"({"item": "About"})", nullptr},  // About takes its record
      {R"({"item": "Copy", "text": 5})", nullptr},
      {R"({"text": 5})", nullptr},
      {R"({"text": "x", "enabled": "no"})", nullptr},
      {R"({"text": "More", "items": [{"text": 1}]})", "plain"},  // other keys of a plain item are ignored
      {R"([3, "Window"])", nullptr},
      {R"("Copy")", nullptr},
      {R"(null)", nullptr},
  };
  for (const auto& c : cases) {
    auto r = parse_item_payload(bj::parse(c.json));
    if (!c.form) {
      ASSERT_FALSE(r) << c.json;
      EXPECT_EQ(r.error(), "data did not match any accepted menu item form: an item reference, a predefined item, "
                           "a check item, an icon item, a submenu, or a plain item")
          << c.json;
      continue;
    }
    ASSERT_TRUE(r) << c.json << ": " << r.error();
    EXPECT_STREQ(form_of(*r), c.form) << c.json;
  }
  // What the forms carry.
  auto check = parse_item_payload(bj::parse(R"({"text": "Bold", "checked": true, "id": "b"})"));
  const auto& cp = std::get<CheckPayload>(check->form);
  EXPECT_EQ((cp.text + "|" + cp.common.id.value_or("")), "Bold|b");
  EXPECT_TRUE(cp.checked && cp.common.enabled);
  auto sub = parse_item_payload(bj::parse(R"({"text": "More", "items": [{"item": "Quit"}]})"));
  EXPECT_EQ(std::get<PredefinedPayload>(std::get<SubmenuPayload>(sub->form).items.at(0).form).item.kind, Predefined::Quit);
}

TEST(MenuValues, KindsAndIcons) {
  EXPECT_EQ(*parse_item_kind(bj::value("Submenu")), ItemKind::Submenu);
  EXPECT_EQ(parse_item_kind(bj::value("submenu")).error(),
            "unknown variant `submenu`, expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`");
  auto native = parse_menu_icon(bj::value("TrashFull"));
  ASSERT_TRUE(native);
  EXPECT_TRUE(std::holds_alternative<NativeIcon>(*native));
  auto image = parse_menu_icon(bj::parse(R"({"rgba":[0,0,0,0],"width":1,"height":1})"));
  ASSERT_TRUE(image) << image.error();
  EXPECT_TRUE(std::holds_alternative<halyx::ImageValue>(*image));
  auto neither = parse_menu_icon(bj::value(true));
  ASSERT_FALSE(neither);
  EXPECT_EQ(neither.error(),
            "data did not match any accepted menu icon form: a native icon name, or an image value");
}
