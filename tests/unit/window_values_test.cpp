// The position and size values of the window commands.
#include <gtest/gtest.h>

#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/window/window_values.hpp"

using halyx::platform::PositionValue;
using halyx::platform::SizeValue;
using namespace halyx::window_values;

TEST(WindowValues, PositionsAndSizesInEitherUnitAndEitherForm) {
  // The reader's result is dereferenced unchecked, so every text given to these helpers must be
  // valid JSON without repeated keys.
  const auto position = [](const char* text) { return read_position(*halyx::json::parse(text)); };
  const auto size = [](const char* text) { return read_size(*halyx::json::parse(text)); };
  // The first member of the expected value is true for Physical and false for Logical. Unknown
  // keys inside the coordinates are ignored, whereas the outer map must hold exactly one key.
  EXPECT_EQ(*position(R"({"Physical": {"x": -5, "y": 7, "extra": 1}})"), (PositionValue{true, -5, 7}));
  EXPECT_EQ(*position(R"({"Logical": [1.5, 2]})"), (PositionValue{false, 1.5, 2}));
  EXPECT_EQ(*size(R"({"Physical": {"width": 800, "height": 600}})"), (SizeValue{true, 800, 600}));
  EXPECT_EQ(*size(R"({"Logical": {"width": 10.25, "height": 3}})"), (SizeValue{false, 10.25, 3}));
  // Physical coordinates must be whole numbers that fit an i32, so 1.5 is refused by type and
  // 3000000000 by range (the largest i32 is 2147483647). Logical ones may have fractions, as 1.5
  // does above.
  struct Case {
    const char* text;
    const char* error;
  } refused[] = {
      {R"({})", "invalid length 0, expected a map with one key, `Physical` or `Logical`"},
      {R"({"Physical": {"x": 1, "y": 2}, "Logical": {"x": 1, "y": 2}})",
       "invalid length 2, expected a map with one key, `Physical` or `Logical`"},
      {R"({"physical": {"x": 1, "y": 2}})", "unknown variant `physical`, expected one of `Physical`, `Logical`"},
      {R"("Physical")", "invalid type: string \"Physical\", expected a position"},
      {R"({"Physical": {"x": 1}})", "missing field `y`"},
      {R"({"Physical": {"x": 1.5, "y": 2}})", "invalid type: floating point `1.5`, expected i32"},
      {R"({"Physical": {"x": 3000000000, "y": 2}})", "invalid value: integer `3000000000`, expected i32"},
      {R"({"Physical": [1, 2, 3]})", "invalid length 3, expected a record of 2 fields"},
  };
  for (const auto& c : refused) {
    auto r = position(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
  // Physical sizes are unsigned, so -1 is refused here although a position accepts -5.
  EXPECT_EQ(size(R"({"Physical": {"width": -1, "height": 2}})").error(), "invalid value: integer `-1`, expected u32");
}

// The variant is named by a `type` key lying beside the other keys, not by an outer key as with
// positions. Other keys are ignored, the tag's case matters, and a bare string is not accepted as
// a short form.
TEST(WindowValues, AttentionRequestsAreInternallyTagged) {
  const auto attention = [](const char* text) { return read_attention(*halyx::json::parse(text)); };
  EXPECT_TRUE(attention(R"({"type": "Critical", "other": 1})")->critical);
  EXPECT_FALSE(attention(R"({"type": "Informational"})")->critical);
  EXPECT_EQ(attention(R"({})").error(), "missing field `type`");
  EXPECT_EQ(attention(R"({"type": "critical"})").error(), "unknown variant `critical`, expected one of `Critical`, `Informational`");
  EXPECT_EQ(attention(R"("Critical")").error(), "invalid type: string \"Critical\", expected an attention request");
}

TEST(WindowValues, CursorNamesResizeDirectionsAndProgress) {
  struct Cursor {
    const char* name;
    const char* css;
  } cursors[] = {
      {"notAllowed", "not-allowed"}, {"NOTALLOWED", "not-allowed"}, {"not-allowed", "default"}, {"Pointer", "default"},
      {"ZoomIn", "zoom-in"},         {"hand", "pointer"},           {"NWSEResize", "nwse-resize"}, {"", "default"},
      {"arrow", "default"},          {"rowresize", "row-resize"},
  };
  // Matching ignores case but not punctuation: "NOTALLOWED" is found, while the CSS spelling
  // "not-allowed" is not and falls back to "default". "Pointer" is no known name either; the
  // pointer cursor is reached through "hand". Unknown and empty names never produce an error.
  for (const auto& c : cursors) EXPECT_EQ(cursor_for(c.name), c.css) << c.name;

  // Unlike cursor names, directions must match exactly, and an unknown one is an error instead of
  // a fallback.
  EXPECT_EQ(*read_resize_direction(boost::json::value("SouthWest")), ResizeDirection::SouthWest);
  EXPECT_EQ(read_resize_direction(boost::json::value("southwest")).error(),
            "unknown variant `southwest`, expected one of `East`, `North`, `NorthEast`, `NorthWest`, `South`, "
            "`SouthEast`, `SouthWest`, `West`");

  const auto progress = [](const char* text) { return read_progress_state(*halyx::json::parse(text)); };
  // Values above 100 are capped, so 250 reads as 100. A negative number is refused further down,
  // not raised to 0.
  EXPECT_EQ(*progress(R"({"progress": 250})")->progress, 100u);  // a full bar
  EXPECT_EQ(*progress(R"({"status": "paused", "progress": 40})")->status, "paused");
  // Null means the same as leaving the key out, so the record is accepted with no status set.
  EXPECT_FALSE(progress(R"({"status": null, "progress": null})")->status);
  EXPECT_EQ(progress(R"(["normal", 5])")->progress, 5u);
  EXPECT_EQ(progress(R"({"status": "done"})").error(),
            "unknown variant `done`, expected one of `none`, `normal`, `indeterminate`, `paused`, `error`");
  EXPECT_EQ(progress(R"({"progress": -1})").error(), "invalid value: integer `-1`, expected u64");
}

TEST(WindowValues, SizeConstraintsTakePixelValuesInEitherUnit) {
  using halyx::platform::PixelValue;
  const auto read = [](const char* text) { return read_size_constraints(*halyx::json::parse(text)); };
  // Covers each way a limit can arrive: `minWidth` and `maxHeight` carry a unit, `minHeight` is
  // null and `maxWidth` is absent. The last two both end up unset, and the unknown key is ignored.
  auto c = read(R"({"minWidth": {"Physical": 300}, "maxHeight": {"Logical": 2.5}, "minHeight": null, "other": 1})");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->min_width, (PixelValue{true, 300}));
  EXPECT_FALSE(c->min_height);
  EXPECT_FALSE(c->max_width);
  EXPECT_EQ(c->max_height, (PixelValue{false, 2.5}));
  // The array form goes by field order, so the null skips min_width and the second entry sets
  // min_height. Entries missing at the end are not an error.
  EXPECT_EQ(read(R"([null, {"Physical": 10}])")->min_height, (PixelValue{true, 10}));
  EXPECT_EQ(read(R"({"minWidth": {"Physical": 1.5}})").error(), "invalid type: floating point `1.5`, expected i32");
  // A bare number is refused because nothing says which unit it is in.
  EXPECT_EQ(read(R"({"minWidth": 300})").error(), "invalid type: integer `300`, expected a pixel value");
  // A key given twice is refused by the reader, before the record is read.
  EXPECT_EQ(halyx::json::parse(R"({"minWidth": {"Physical": 1}, "minWidth": null})").error(), "duplicate field `minWidth`");
}
