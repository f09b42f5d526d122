/*
 * Pins down how a JSON window record becomes a WindowConfig: its defaults, the key spellings it
 * accepts, its nested values and the exact error texts. The text cases go through the local parse
 * helper, which hands the JSON reader's value to parse_window_config, so a failure at either stage
 * comes back as the same kind of Result. Two checks build boost::json values by hand and call the
 * record parser directly. Error texts are compared literally, so rewording a message in the reader
 * or the parser fails these tests.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "halyx/core/json_parse.hpp"

#include "halyx/config/window_config.hpp"

using namespace halyx::config;
namespace bj = boost::json;

namespace {
// A record as a page sends it: through the JSON reader of the bridge, then the record parser.
halyx::Result<WindowConfig> parse(const char* json) {
  auto v = halyx::json::parse(json);
  // The reader's own error text is passed on unchanged, and the value is dereferenced only once
  // this check has passed.
  if (!v) return halyx::fail(v.error());
  return parse_window_config(*v);
}
}  // namespace

TEST(WindowConfig, RecordWithOnlyALabelTakesEveryDefault) {
  auto r = parse(R"({"label":"second"})");
  ASSERT_TRUE(r) << r.error();
  // Comparing whole records also covers fields that have no line of their own below. The literal
  // checks after it are still needed: a changed default in WindowConfig would alter both sides of
  // this comparison and go unnoticed.
  WindowConfig expected;
  expected.label = "second";
  EXPECT_EQ(*r, expected);
  EXPECT_EQ(r->width, 800);
  EXPECT_EQ(r->height, 600);
  EXPECT_EQ(r->title, "Halyx App");
  EXPECT_EQ(r->url, (WebviewUrl{WebviewUrl::Kind::App, "index.html"}));
  EXPECT_TRUE(r->resizable && r->minimizable && r->maximizable && r->closable);
  EXPECT_TRUE(r->create && r->visible && r->focus && r->decorations && r->drag_drop_enabled);
  EXPECT_EQ(r->scroll_bar_style, ScrollBarStyle::Default);
  EXPECT_EQ(r->title_bar_style, TitleBarStyle::Visible);
}

TEST(WindowConfig, AcceptsNinetySevenSpellingsInFieldOrder) {
  const auto& s = window_config_spellings();
  // Must hold before the indexing below. Adding a field or an alias changes this count, so the
  // number has to be updated with the list.
  ASSERT_EQ(s.size(), 97u);
  EXPECT_EQ(s[0], "label");
  // The spellings of one field sit next to each other, camelCase first and hyphenated second, so a
  // field with two spellings takes two slots.
  EXPECT_EQ(s[3], "userAgent");
  EXPECT_EQ(s[4], "user-agent");
  EXPECT_EQ(s[s.size() - 2], "generalAutofillEnabled");
  EXPECT_EQ(s.back(), "general-autofill-enabled");
  // Every spelling is accepted on its own.
  for (auto key : s) {
    if (key == "url" || key == "label" || key == "title" || key == "parent") continue;  // typed below
    bj::object o;
    // Null stands in for a value of any type. Some fields may refuse it, which is fine here,
    // because only the key is being tested.
    o[key] = nullptr;
    auto r = parse_window_config(o);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with "unknown field". A complaint about the null itself passes.
    EXPECT_FALSE(!r && r.error().rfind("unknown field", 0) == 0) << key;
  }
}

TEST(WindowConfig, AliasesMeanTheirKey) {
  struct Case {
    const char* json;
    // A plain function pointer is enough because the checks capture nothing; a lambda with a
    // capture would not convert to it.
    bool (*check)(const WindowConfig&);
  } cases[] = {
      {R"({"min-width": 5})", [](const WindowConfig& c) { return c.min_width == 5.0; }},
      {R"({"user-agent": "UA"})", [](const WindowConfig& c) { return c.user_agent == "UA"; }},
      {R"({"always-on-top": true})", [](const WindowConfig& c) { return c.always_on_top; }},
      {R"({"disable_input_accessory_view": true})", [](const WindowConfig& c) { return c.disable_input_accessory_view; }},
      {R"({"background-color": "#010203"})",
       [](const WindowConfig& c) { return c.background_color == Color{1, 2, 3, 255}; }},
      {R"({"data-store-identifier": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]})",
       [](const WindowConfig& c) { return c.data_store_identifier && (*c.data_store_identifier)[15] == 255; }},
  };
  for (const auto& c : cases) {
    auto r = parse(c.json);
    // None of these records has a label, so each success also shows that the label may be left
    // out.
    ASSERT_TRUE(r) << c.json << ": " << r.error();
    EXPECT_TRUE(c.check(*r)) << c.json;
  }
}

TEST(WindowConfig, UnknownKeyRefusesTheRecordNamingEverySpelling) {
  auto r = parse(R"({"label":"x","colour":"red"})");
  ASSERT_FALSE(r);
  // The list is built from window_config_spellings(), so the expected text follows the table when
  // fields are added; only the order and the punctuation are fixed here.
  std::string expected = "unknown field `colour`, expected ";
  bool first = true;
  for (auto s : window_config_spellings()) {
    if (!first) expected += ", ";
    first = false;
    expected += "`" + std::string(s) + "`";
  }
  EXPECT_EQ(r.error(), expected);
  // Keys are matched exactly.
  EXPECT_FALSE(parse(R"({"Label":"x"})"));
  // Underscores are not a general alias: this key is refused although
  // `disable_input_accessory_view` is accepted above.
  EXPECT_FALSE(parse(R"({"min_width":1})"));
}

TEST(WindowConfig, KeyGivenTwiceUnderAnAliasIsADuplicateNamedByItsCamelCaseSpelling) {
  // As JSON keys these two differ, so the duplicate shows only once the record parser has mapped
  // both to one field. Neither value wins, and the whole record is refused.
  auto r = parse(R"({"minWidth": 1, "min-width": 2})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "duplicate field `minWidth`");
  r = parse(R"({"disable-input-accessory-view": true, "disable_input_accessory_view": false})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "duplicate field `disableInputAccessoryView`");
  // The same spelling twice is refused with the same text.
  r = parse(R"({"label": "a", "title": "x", "title": "y"})");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "duplicate field `title`");
}

// Covers a wrong JSON type, a wrong length, a number out of range (256 does not fit a u8), an
// unknown variant and a malformed URL. The last case is a bare string, refused because a record
// must be a structured value.
TEST(WindowConfig, WrongTypesAreRefusedWithTheReadersText) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"width": "wide"})", R"(invalid type: string "wide", expected f64)"},
      {R"({"resizable": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"title": null})", "invalid type: null, expected a string"},
      {R"({"x": true})", "invalid type: boolean `true`, expected f64"},
      {R"({"dataStoreIdentifier": [1, 2]})", "invalid length 2, expected an array of length 16"},
      {R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})", "invalid value: integer `256`, expected u8"},
      {R"({"backgroundThrottling": "fast"})",
       "unknown variant `fast`, expected one of `disabled`, `suspend`, `throttle`"},
      {R"({"scrollBarStyle": "Default"})", "unknown variant `Default`, expected one of `default`, `fluentOverlay`"},
      {R"({"url": 5})", "invalid type: integer `5`, expected a URL or an application path"},
      {R"({"proxyUrl": "proxy:8080 x"})", R"(invalid value: string "proxy:8080 x", expected an absolute URL)"},
      {R"("main")", R"(invalid type: string "main", expected a window record)"},
  };
  for (const auto& c : cases) {
    auto r = parse(c.json);
    ASSERT_FALSE(r) << c.json;
    EXPECT_EQ(r.error(), c.error) << c.json;
  }
}

// These two fields fall back where `scrollBarStyle` refuses. Letter case is ignored but spaces are
// not trimmed, so "DaRk" is Dark while "dark " counts as unknown and gives Light. A null theme
// stays unset, which is different from an unknown one.
TEST(WindowConfig, ThemeAndTitleBarStyleTextsNeverFail) {
  EXPECT_EQ(parse(R"({"theme":"DaRk"})")->theme, Theme::Dark);
  EXPECT_EQ(parse(R"({"theme":"dark "})")->theme, Theme::Light);
  EXPECT_EQ(parse(R"({"theme":"purple"})")->theme, Theme::Light);
  EXPECT_EQ(parse(R"({"theme":null})")->theme, std::nullopt);
  EXPECT_EQ(parse(R"({"titleBarStyle":"OVERLAY"})")->title_bar_style, TitleBarStyle::Overlay);
  EXPECT_EQ(parse(R"({"title-bar-style":"Transparent"})")->title_bar_style, TitleBarStyle::Transparent);
  EXPECT_EQ(parse(R"({"titleBarStyle":"hidden"})")->title_bar_style, TitleBarStyle::Visible);
}

TEST(WindowConfig, StructuredValues) {
  auto r = parse(R"({"preventOverflow": {"width": 10, "height": 20}, "trafficLightPosition": {"x": 1.5, "y": 2},
                     "windowEffects": {"effects": ["sidebar", "mica"], "state": "active", "radius": 4, "color": [1,2,3]}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->prevent_overflow, PreventOverflow(PreventOverflowMargin{10, 20}));
  EXPECT_EQ(r->traffic_light_position, (LogicalPosition{1.5, 2}));
  ASSERT_TRUE(r->window_effects);
  EXPECT_EQ(r->window_effects->effects, (std::vector<std::string>{"sidebar", "mica"}));
  EXPECT_EQ(r->window_effects->state, WindowEffects::State::Active);
  // Three colour components are enough; alpha is then filled in as 255.
  EXPECT_EQ(r->window_effects->color, (Color{1, 2, 3, 255}));

  EXPECT_EQ(parse(R"({"preventOverflow": true})")->prevent_overflow, PreventOverflow(true));
  EXPECT_FALSE(parse(R"({"preventOverflow": {"width": -1, "height": 0}})"));
  auto bad = parse(R"({"windowEffects": {"effects": ["Mica"]}})");
  ASSERT_FALSE(bad);
  // Only the start of the message is compared, which keeps the full list of effect names out of
  // this test. Effect names are case-sensitive: "mica" was accepted above.
  EXPECT_EQ(bad.error().rfind("unknown variant `Mica`, expected one of `appearanceBased`", 0), 0u) << bad.error();
  EXPECT_EQ(parse(R"({"windowEffects": {}})").error(), "missing field `effects`");
}

TEST(WindowConfig, ArrayFormIsReadInFieldOrder) {
  // Position replaces the key here: label, create, url, user agent. Fields beyond the end of the
  // array keep their defaults, as the width check shows.
  auto r = parse(R"(["second", false, "page.html", "UA"])");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->label, "second");
  EXPECT_FALSE(r->create);
  EXPECT_EQ(r->url.text, "page.html");
  EXPECT_EQ(r->user_agent, "UA");
  EXPECT_EQ(r->width, 800);
  bj::array too_long(62, nullptr);
  EXPECT_FALSE(parse_window_config(too_long));
}
