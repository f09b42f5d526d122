/*
 * Checks who hears an event, and what is released when a page or web view goes away. Several tests
 * build a desktop::Lifecycle on the members of a Services object, call its hooks by hand
 * (on_page_committed, on_destroyed, on_menu_event, on_drag_event) and read the shared state back
 * from Services. The documents of a web view are numbered: the count is 0 before the first commit
 * and rises with each one. Listeners and menu channels carry the number of the document that made
 * them, which is how a reload tells old from new.
 */
#include <gtest/gtest.h>

#include "halyx/desktop/lifecycle.hpp"
#include "halyx/plugins/command.hpp"
#include "halyx/services/services.hpp"

using namespace halyx;

TEST(Lifecycle, MenuEventsReachAppHandlersThenLiveWindows) {
  Services app{Context{}};
  app.windows().add("main", "main", "https://a");
  app.windows().add("second", "second", "https://a");
  std::vector<std::string> heard;
  app.menu_events().add([&](const std::string& id) { heard.push_back("app:" + id); });
  app.menu_events().add_for_window("main", [&](const std::string& w, const std::string& id) { heard.push_back(w + ":" + id); });
  // "gone" was never added to windows(), so its handler must stay silent although it is
  // registered.
  app.menu_events().add_for_window("gone", [&](const std::string& w, const std::string& id) { heard.push_back(w + ":" + id); });
  desktop::Lifecycle lifecycle(app.events(), app.windows(), app.menu_events(), app.menus(), app.channel_data(), app.menu_channels(), {}, {}, "https://app.example");
  lifecycle.on_menu_event(platform::MenuActivation{"7", 0, std::nullopt});
  EXPECT_EQ(heard, (std::vector<std::string>{"app:7", "main:7"}));
}

TEST(EventBus, TargetsMatchAsTheTablesSay) {
  Services app{Context{}};
  EventBus& bus = app.events();
  std::vector<std::string> heard;
  auto listen = [&](EventTarget t, std::string tag) {
    // The tag is captured by value because the handler outlives this call of listen; heard is
    // captured by reference so that all seven handlers write to one list.
    bus.listen_native("e", std::move(t), [&heard, tag](const std::string&, const std::string&) { heard.push_back(tag); });
  };
  using K = EventTarget::Kind;
  listen({K::Any, ""}, "any");
  listen({K::AnyLabel, "m"}, "anylabel");
  listen({K::App, ""}, "app");
  listen({K::Window, "m"}, "window");
  listen({K::Webview, "m"}, "webview");
  listen({K::WebviewWindow, "m"}, "webviewwindow");
  listen({K::Window, "other"}, "other");
  // Clearing heard first lets each expectation see just its own emission. The returned copy keeps
  // the order in which the listeners fired, and the vectors below compare that order too.
  const auto run = [&](auto emit) {
    heard.clear();
    EXPECT_TRUE(emit());
    return heard;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(run([&] { return bus.emit_all("e", "null"); }).size(), 7u);
  // An AnyLabel target goes by label whatever the listener's kind: the four listeners for "m" hear
  // it, as does Any, while App and the window "other" do not.
  EXPECT_EQ(run([&] { return bus.emit_to({K::AnyLabel, "m"}, "e", "1"); }),
            (V{"any", "anylabel", "window", "webview", "webviewwindow"}));
  EXPECT_EQ(run([&] { return bus.emit_to({K::App, ""}, "e", "1"); }), (V{"any", "app"}));
  // A specific kind reaches listeners of that kind, AnyLabel and Any, but not other kinds with the
  // same label: Window "m" leaves out webviewwindow.
  EXPECT_EQ(run([&] { return bus.emit_to({K::Window, "m"}, "e", "1"); }), (V{"any", "anylabel", "window"}));
  EXPECT_EQ(run([&] { return bus.emit_to({K::Webview, "m"}, "e", "1"); }), (V{"any", "anylabel", "webview"}));
  EXPECT_EQ(run([&] { return bus.emit_to({K::WebviewWindow, "m"}, "e", "1"); }), (V{"any", "anylabel", "webviewwindow"}));
  // Unlike emit_to with a Window target, emit_to_window also reaches the WebviewWindow listener of
  // that label, and it skips the AnyLabel one.
  EXPECT_EQ(run([&] { return bus.emit_to_window("m", "e", "1"); }), (V{"any", "window", "webviewwindow"}));
  EXPECT_EQ(run([&] { return bus.emit_to_webview("m", "e", "1"); }), (V{"any", "webview", "webviewwindow"}));
  EXPECT_EQ(run([&] { return bus.emit_to({K::Any, ""}, "e", "1"); }).size(), 7u);
  auto bad = bus.emit_all("a b", "null");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "only alphanumeric, '-', '/', ':', '_' permitted for event names: \"a b\"");
}

TEST(EventBus, ScriptsAndIds) {
  Services app{Context{}};
  EXPECT_EQ(app.events().next_id(), 0u);
  EXPECT_EQ(app.events().next_id(), 1u);
  // The payload is already JSON text, so it goes into the array unquoted, between the event name
  // and the listener ids.
  const std::string delivery = event_delivery("halyx://resize", R"({"width":1})", {3, 4});
  EXPECT_EQ(delivery, R"(["halyx://resize",{"width":1},[3,4]])");
  const std::string script = deliveries_script({delivery, event_delivery("e", "2", {5})});
  EXPECT_NE(script.find(R"(})(JSON.parse('[["halyx://resize",{"width":1},[3,4]],["e",2,[5]]]'));)"), std::string::npos)
      << script;
  // A payload's "__proto__" key stays its own property: the list is parsed as JSON.
  const std::string proto = deliveries_script({event_delivery("e", R"({"__proto__":{"x":1}})", {1})});
  EXPECT_NE(proto.find(R"(JSON.parse('[["e",{"__proto__":{"x":1}},[1]]]'))"), std::string::npos) << proto;
  // The quote inside the event name must come out escaped, or it would end the script's string
  // literal early.
  const std::string reg = registration_script("é\"", EventTarget{EventTarget::Kind::Window, "main"}, 9, 42);
  EXPECT_NE(reg.find(R"(const event = "é\"";)"), std::string::npos) << reg;
  EXPECT_NE(reg.find(R"({ target: {"kind":"Window","label":"main"}, handlerId: 42 })"), std::string::npos) << reg;
  EXPECT_EQ(reg.find("__RAW_"), std::string::npos);
}

TEST(EventBus, ListenersGoWithTheirDocumentAndWithTheirWebview) {
  Services app{Context{}};
  app.windows().add("main", "main", "https://a");
  EventBus& bus = app.events();
  desktop::Lifecycle lifecycle(app.events(), app.windows(), app.menu_events(), app.menus(), app.channel_data(), app.menu_channels(), {}, {}, "https://app.example");
  const std::vector<EventTarget> window_main{EventTarget{EventTarget::Kind::Window, "main"}};
  lifecycle.on_page_committed("main");  // the first document: 1
  // The second argument is the number of the calling document, and a listener is recorded only for
  // the current one: 1 is accepted here but refused after the reload, when the count is 2.
  EXPECT_TRUE(bus.record("main", 1, "halyx://close-requested", window_main[0], 0));
  EXPECT_TRUE(bus.has_listener("halyx://close-requested", window_main));
  auto queued = app.channel_data().put("main", std::string("1"));
  // A reload: the old document's listener and messages go; a late call of the old document records nothing.
  lifecycle.on_page_committed("main");
  EXPECT_FALSE(bus.has_listener("halyx://close-requested", window_main));
  EXPECT_FALSE(app.channel_data().take("main", *queued));
  EXPECT_FALSE(bus.record("main", 1, "halyx://close-requested", window_main[0], 1));
  EXPECT_TRUE(bus.record("main", 2, "halyx://close-requested", window_main[0], 2));
  // The new document's listeners stay when an older one is forgotten, and go with the web view.
  bus.forget_webview("main", 2);
  // The listener was recorded under document 2, the number given to forget_webview, so it
  // survives; only those of earlier documents would go.
  EXPECT_TRUE(bus.has_listener("halyx://close-requested", window_main));
  lifecycle.on_destroyed("main");
  EXPECT_FALSE(bus.has_listener("halyx://close-requested", window_main));
  // No web view "nope" was added, so even 0, the number before a first commit, records nothing.
  EXPECT_FALSE(bus.record("nope", 0, "x", window_main[0], 3));
}

TEST(Lifecycle, DragsOfAContentWebviewGoToItsWindowUnlessItIsAWebviewWindow) {
  Services app{Context{}};
  app.windows().add("main", "main", "https://a");     // a web view window
  app.windows().add("frame", "inner", "https://a");   // a window whose content web view has its own label
  desktop::Lifecycle lifecycle(app.events(), app.windows(), app.menu_events(), app.menus(), app.channel_data(), app.menu_channels(), {}, {}, "https://app.example");
  std::vector<std::string> heard;
  const auto listen = [&](EventTarget t, std::string tag) {
    app.events().listen_native("halyx://drag-drop", std::move(t),
                               [&heard, tag](const std::string&, const std::string&) { heard.push_back(tag); });
  };
  using K = EventTarget::Kind;
  listen({K::Window, "main"}, "window main");
  listen({K::Webview, "main"}, "webview main");
  listen({K::Window, "frame"}, "window frame");
  listen({K::Webview, "inner"}, "webview inner");
  platform::DragEvent drop;
  drop.kind = platform::DragEvent::Kind::Drop;
  // on_drag_event is given the web view's label. For "main" the window shares that label, so
  // listeners of both kinds hear the drop; "inner" sits in the window "frame", and there the
  // window's listener alone hears it.
  lifecycle.on_drag_event("main", drop);
  EXPECT_EQ(heard, (std::vector<std::string>{"window main", "webview main"}));
  heard.clear();
  lifecycle.on_drag_event("inner", drop);
  EXPECT_EQ(heard, (std::vector<std::string>{"window frame"}));
}

// What a page makes the app hold belongs to its document: a reload or the web view's end releases it,
// and nothing of it reaches the next document.
TEST(Lifecycle, ResourcesAndMenuChannelsGoWithTheirDocument) {
  Services app{Context{}};
  app.windows().add("main", "main", "https://a");
  app.windows().add("other", "other", "https://a");
  desktop::Lifecycle lifecycle(app.events(), app.windows(), app.menu_events(), app.menus(), app.channel_data(),
                               app.menu_channels(), {}, {}, "https://app.example");
  lifecycle.on_page_committed("main");  // document 1
  std::vector<std::string> evaluated;
  const auto channel = [&](const std::string& webview) {
    return std::make_shared<bridge::Channel>(1, webview, [&evaluated](std::string s) {
      evaluated.push_back(std::move(s));
      return true;
    }, &app.channel_data());
  };
  auto item = menu::MenuObject::make(menu::ItemKind::MenuItem, "item");
  // A weak pointer, so that the test itself does not keep the table alive; otherwise expired()
  // below could not show that the reload released it.
  std::weak_ptr<ResourceTable> table = app.windows().webview("main")->resources;
  ASSERT_TRUE(table.lock()->add(item));
  // The last two arguments tie the channel to a web view and a document number, and they decide
  // which entries a commit or a destroyed web view removes.
  app.menu_channels().set("item", channel("main"), item, "main", 1);
  app.menu_channels().set("elsewhere", channel("other"), item, "other", 0);
  // Registered by the document about to commit (a call routed after the commit's count, say).
  app.menu_channels().set("next", channel("main"), item, "main", 2);
  ASSERT_EQ(app.menu_channels().size(), 3u);

  lifecycle.on_page_committed("main");  // a reload: document 2
  EXPECT_TRUE(table.expired()) << "the old document's table is released";
  EXPECT_EQ(app.windows().webview("main")->resources->size(), 0u);
  EXPECT_EQ(app.menu_channels().get("item"), nullptr);
  EXPECT_NE(app.menu_channels().get("elsewhere"), nullptr) << "another web view's channel stays";
  EXPECT_NE(app.menu_channels().get("next"), nullptr) << "the current document's channel stays";
  EXPECT_TRUE(evaluated.empty()) << "the new document is told nothing of the old one's channels";
  lifecycle.on_destroyed("other");
  lifecycle.on_destroyed("main");
  EXPECT_EQ(app.menu_channels().size(), 0u);
  // The table took a reference when the item was added, so a count of 1 shows that the table and
  // the channel entries have let go.
  EXPECT_EQ(item.use_count(), 1) << "nothing but the test holds the item";
}

// A call that a document made before it was replaced finds an empty table that ends with the call.
TEST(Lifecycle, ALateCallOfAReplacedDocumentHoldsNothing) {
  Services app{Context{}};
  app.windows().add("main", "main", "https://a");
  // The 0 is the calling document's number. No page has committed yet, so it is current and the
  // call gets the web view's own table; next_document below makes the same call stale.
  Call call{bridge::Call{"new", "main", "main", 0, {}, {}, nullptr, {}}, app};
  ASSERT_EQ(webview_resources(call), app.windows().webview("main")->resources);
  app.windows().next_document("main");
  auto late = webview_resources(call);
  EXPECT_NE(late, app.windows().webview("main")->resources);
  // The add still succeeds, so a late command need not fail, but the image lands in a table that
  // the web view does not hold.
  ASSERT_TRUE(late->add(std::make_shared<ImageResource>(config::Image{1, 1, {0, 0, 0, 0}})));
  EXPECT_EQ(app.windows().webview("main")->resources->size(), 0u);
}
