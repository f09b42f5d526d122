// Menus as the application holds them: identifiers, children in order, the texts of refusals, and
// no menu inside itself.
#include <gtest/gtest.h>

#include "halyx/services/menus.hpp"

using namespace halyx::menu;

TEST(Menus, IdentifiersFromOneCounterUnlessGiven) {
  auto a = MenuObject::make(ItemKind::MenuItem);
  auto b = MenuObject::make(ItemKind::MenuItem);
  EXPECT_NE(a->id(), b->id());
  EXPECT_EQ(std::stoull(b->id()), std::stoull(a->id()) + 1);  // decimal, one after the other
  EXPECT_EQ(MenuObject::make(ItemKind::Check, "mine")->id(), "mine");
}

TEST(Menus, ChildrenInOrderAndWhatContainersRefuse) {
  auto menu = MenuObject::make(ItemKind::Menu, "m");
  const auto item = [](const char* id) { return MenuObject::make(ItemKind::MenuItem, id); };
  auto a = item("a"), b = item("b"), old = item("old");
  ASSERT_TRUE(menu->append(old));
  // Prepending A then B leaves B, A, old; inserting at 1 goes between them.
  ASSERT_TRUE(menu->insert(0, a));
  ASSERT_TRUE(menu->insert(0, b));
  ASSERT_TRUE(menu->insert(1, item("mid")));
  ASSERT_TRUE(menu->insert(99, item("end")));  // past the end: at the end
  std::vector<std::string> ids;
  for (const auto& c : menu->children()) ids.push_back(c->id());
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "mid", "a", "old", "end"}));
  EXPECT_EQ(menu->child("mid")->id(), "mid");
  EXPECT_EQ(menu->remove_at(7), nullptr);
  EXPECT_EQ(menu->remove_at(1)->id(), "mid");

  EXPECT_EQ(menu->remove(item("stranger")).error(), "menu error: This menu item is not a child of this `Menu` or `Submenu`");
  EXPECT_EQ(a->append(item("x")).error(), "unexpected menu item kind");
  EXPECT_FALSE(menu->append(MenuObject::make(ItemKind::Menu)));  // a top-level menu sits in no other

  // A submenu cannot end up inside itself, directly or through another.
  auto outer = MenuObject::make(ItemKind::Submenu, "outer");
  auto inner = MenuObject::make(ItemKind::Submenu, "inner");
  ASSERT_TRUE(outer->append(inner));
  EXPECT_FALSE(inner->append(outer));
  EXPECT_FALSE(outer->append(outer));
  ASSERT_TRUE(menu->append(outer));
  const MenuSnapshot s = menu->snapshot();
  ASSERT_EQ(s.children.back().id, "outer");
  EXPECT_EQ(s.children.back().children.at(0).id, "inner");
}

TEST(Menus, MenusNestAtMostThirtyTwoLevelsHoweverTheyAreBuilt) {
  // Built from the top down (each new level added to the deepest) and from the bottom up.
  auto top = MenuObject::make(ItemKind::Menu);
  auto deepest = top, above = top;
  int added = 0;
  for (; added < 40; ++added) {
    auto level = MenuObject::make(ItemKind::Submenu);
    if (!deepest->append(level)) break;
    above = deepest;
    deepest = level;
  }
  EXPECT_EQ(added, MenuObject::kMaxDepth);
  EXPECT_EQ(deepest->append(MenuObject::make(ItemKind::Submenu)).error(), "menus nest at most 32 levels deep");
  // Items count as a level too: none fits below the deepest submenu, one fits beside it.
  EXPECT_FALSE(deepest->append(MenuObject::make(ItemKind::MenuItem)));
  EXPECT_TRUE(above->append(MenuObject::make(ItemKind::MenuItem)));

  auto bottom = MenuObject::make(ItemKind::Submenu);
  int wrapped = 0;
  for (; wrapped < 40; ++wrapped) {
    auto level = MenuObject::make(ItemKind::Submenu);
    if (!level->append(bottom)) break;
    bottom = level;
  }
  EXPECT_EQ(wrapped, MenuObject::kMaxDepth);
  // A chain at the limit goes into no further menu.
  auto menu = MenuObject::make(ItemKind::Menu);
  EXPECT_FALSE(menu->append(bottom));
}

// A submenu held many times counts each time it appears: doubling a shared submenu level by level
// reaches the bound after a dozen levels, however few objects there are, and the refusal changes
// nothing. Removing makes room again; a large legal menu builds and snapshots whole.
TEST(Menus, ItemsAreBoundedCountingSharedSubmenusEachTimeTheyAppear) {
  auto level = MenuObject::make(ItemKind::Submenu);
  ASSERT_TRUE(level->append(MenuObject::make(ItemKind::MenuItem)));
  std::int64_t items = 1;  // below `level`
  int levels = 0;
  std::shared_ptr<MenuObject> refused_at;
  for (; levels < 40; ++levels) {
    auto next = MenuObject::make(ItemKind::Submenu);
    if (!next->append(level)) break;
    auto twice = next->append(level);
    if (!twice) {
      EXPECT_EQ(twice.error(), kTooManyItems);
      refused_at = next;
      break;
    }
    items = 2 * (1 + items);
    level = next;
  }
  EXPECT_LE(items, MenuObject::kMaxItems);
  EXPECT_GT(2 * (1 + items), MenuObject::kMaxItems);
  ASSERT_TRUE(refused_at);
  EXPECT_EQ(refused_at->children().size(), 1u);  // the refused append left nothing behind
  // The refusal reaches the menus above too: one holding `level` once more is refused as well.
  auto top = MenuObject::make(ItemKind::Menu);
  ASSERT_TRUE(top->append(level));
  EXPECT_EQ(top->append(level).error(), kTooManyItems);

  // A wide menu of plain items up to the bound, then one more is refused; removing makes room.
  auto wide = MenuObject::make(ItemKind::Menu);
  for (std::int64_t i = 0; i < MenuObject::kMaxItems; ++i) ASSERT_TRUE(wide->append(MenuObject::make(ItemKind::MenuItem)));
  EXPECT_EQ(wide->append(MenuObject::make(ItemKind::MenuItem)).error(), kTooManyItems);
  ASSERT_TRUE(wide->remove_at(0));
  EXPECT_TRUE(wide->append(MenuObject::make(ItemKind::MenuItem)));
  EXPECT_EQ(wide->snapshot().children.size(), static_cast<std::size_t>(MenuObject::kMaxItems));
  // A submenu taken out of a menu gives its items back to every menu above.
  auto sub = MenuObject::make(ItemKind::Submenu);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(sub->append(MenuObject::make(ItemKind::MenuItem)));
  auto holder = MenuObject::make(ItemKind::Menu);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(holder->append(sub));
  EXPECT_FALSE(holder->append(sub));  // 41 * 101 > 4096
  ASSERT_TRUE(holder->remove(sub));
  EXPECT_TRUE(holder->append(sub));
}

TEST(Menus, SerialsNameLiveObjectsOnly) {
  auto a = MenuObject::make(ItemKind::Check, "same");
  auto b = MenuObject::make(ItemKind::Check, "same");  // identifiers need not be unique; serials are
  EXPECT_NE(a->serial(), b->serial());
  EXPECT_EQ(MenuObject::find(b->serial()), b);
  const auto gone = a->serial();
  a.reset();
  EXPECT_EQ(MenuObject::find(gone), nullptr);
}

TEST(Menus, DefaultMenuObjectsCarryTheAboutRecordAndTheSystemSubmenus) {
  auto menu = default_menu_objects("Quorvane", "0.1.0");
  auto snapshot = menu->snapshot();
  std::vector<std::string> titles;
  for (const auto& sub : snapshot.children) titles.push_back(sub.text);
  EXPECT_EQ(titles, (std::vector<std::string>{"Quorvane", "File", "Edit", "View", "Window", "Help"}));
  const MenuSnapshot& about = snapshot.children[0].children[0];
  EXPECT_EQ(about.predefined, Predefined::About);
  EXPECT_EQ(about.text, "About Quorvane");
  ASSERT_TRUE(about.about);
  EXPECT_EQ(about.about->name, "Quorvane");
  EXPECT_EQ(about.about->version, "0.1.0");
  EXPECT_FALSE(about.about->copyright || about.about->authors);  // nothing of the application's own
  EXPECT_EQ(menu->child(std::string(kWindowMenuId))->kind(), ItemKind::Submenu);
  EXPECT_EQ(menu->child(std::string(kHelpMenuId))->kind(), ItemKind::Submenu);
}

// A page that builds its context menu at every click registers a channel for new identifiers each
// time: the entries of objects that are gone are swept, those of live objects stay.
TEST(Menus, ChannelsOfGoneObjectsAreSweptSoMenusBuiltAtEveryClickStayBounded) {
  struct Channel {
    void abandon() {}
  };
  ChannelRegistry<Channel> registry;
  auto kept = MenuObject::make(ItemKind::Menu);
  registry.set(kept->id(), std::make_shared<Channel>(), kept, "main", 1);
  std::weak_ptr<Channel> first_gone;
  for (int click = 0; click < 10000; ++click) {
    auto menu = MenuObject::make(ItemKind::Menu);
    auto channel = std::make_shared<Channel>();
    if (click == 0) first_gone = channel;
    registry.set(menu->id(), channel, menu, "main", 1);
  }
  EXPECT_LE(registry.size(), 128u);
  EXPECT_TRUE(first_gone.expired()) << "a swept channel is let go (which closes it)";
  EXPECT_NE(registry.get(kept->id()), nullptr);
}
