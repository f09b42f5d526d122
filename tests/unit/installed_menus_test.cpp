// Which menus the application shows, and how the native side is kept in step with them.
#include <gtest/gtest.h>

#include "fake_runtime.hpp"
#include "halyx/desktop/lifecycle.hpp"
#include "halyx/services/services.hpp"

using namespace halyx;
using menu::ItemKind;
using menu::MenuObject;

namespace {

struct Fixture {
  halyx::testing::FakeRuntime runtime;
  std::shared_ptr<halyx::testing::FakeProxy> loop = std::make_shared<halyx::testing::FakeProxy>();
  Services app{Context{}};
  Fixture() { app.main().attach(&runtime, loop); }
  ~Fixture() { app.main().detach(); }
};

std::shared_ptr<MenuObject> menu_with(const char* id, const char* item_text) {
  auto menu = MenuObject::make(ItemKind::Menu, id);
  auto item = MenuObject::make(ItemKind::Check, std::string(id) + "-item");
  item->set_text(item_text);
  EXPECT_TRUE(menu->append(item));
  return menu;
}

}  // namespace

TEST(InstalledMenus, InstallingAnswersWhatWasReplacedAndTheRuntimeGetsSnapshots) {
  Fixture f;
  InstalledMenus& menus = f.app.menus();
  auto first = menu_with("first", "One"), second = menu_with("second", "Two");
  EXPECT_EQ(menus.set_app_menu(first), nullptr);
  EXPECT_EQ(menus.set_app_menu(second), first);
  EXPECT_EQ(menus.set_window_menu("main", first), nullptr);
  EXPECT_EQ(menus.set_window_menu("main", second), first);
  menus.set_window_list_menu(second->children()[0]);
  menus.apply(f.runtime);
  ASSERT_TRUE(f.runtime.app_menu);
  EXPECT_EQ(f.runtime.app_menu->id, "second");
  EXPECT_EQ(f.runtime.app_menu->children.at(0).text, "Two");
  EXPECT_EQ(f.runtime.window_menus.at("main")->id, "second");
  EXPECT_EQ(f.runtime.window_list_menu, second->children()[0]->serial());
  // A window that is gone gives its menu up; one made under its label starts with none of its own.
  menus.forget_window("main");
  f.runtime.window_menus.clear();
  menus.apply(f.runtime);
  EXPECT_TRUE(f.runtime.window_menus.empty());
}

TEST(InstalledMenus, ABurstOfChangesIsAppliedOnceOnTheMainThread) {
  Fixture f;
  auto menu = menu_with("m", "Before");
  f.app.menus().set_app_menu(menu);
  menu->children()[0]->set_text("After");
  f.app.menus().changed();
  f.app.menus().changed();
  EXPECT_FALSE(f.runtime.app_menu);  // nothing before the main thread runs it
  EXPECT_EQ(f.loop->run_pending(), 1u);
  EXPECT_EQ(f.runtime.app_menu->children.at(0).text, "After");
  f.app.menus().changed();  // and again after that
  EXPECT_EQ(f.loop->run_pending(), 1u);
}

TEST(InstalledMenus, AChosenCheckItemKeepsTheStateTheUserGaveIt) {
  Fixture f;
  auto menu = menu_with("m", "Flag");
  auto check = menu->children()[0];
  f.app.menus().set_app_menu(menu);
  std::vector<std::string> heard;
  f.app.menu_events().add([&](const std::string& id) { heard.push_back(id + (check->checked() ? ":on" : ":off")); });
  desktop::Lifecycle lifecycle(f.app.events(), f.app.windows(), f.app.menu_events(), f.app.menus(), f.app.channel_data(), f.app.menu_channels(),
                               {}, {}, "https://app.example");
  lifecycle.on_menu_event(platform::MenuActivation{check->id(), check->serial(), true});
  // The handlers see the new state, and the other menus showing the item are brought up to date.
  EXPECT_EQ(heard, (std::vector<std::string>{"m-item:on"}));
  EXPECT_EQ(f.loop->run_pending(), 1u);
  EXPECT_TRUE(f.runtime.app_menu->children.at(0).checked);
}
