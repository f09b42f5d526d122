/*
 * Exercises how a JSON value becomes an image, how the resource table hands out ids and bounds
 * what it holds, and how a marker text selects a package kind. An image value is first sorted into
 * one of its forms by parse_image_value() and then resolved by to_image(), which needs the table
 * because a plain number stands for a resource id. Whether dimensions and bytes agree is left to
 * validate_icon().
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <set>

#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/image/image_value.hpp"

using namespace halyx;

TEST(ImageValue, FormsInOrderAndConversion) {
  ResourceTable table;
  const auto rid = *table.add(std::make_shared<ImageResource>(config::Image{1, 1, {1, 2, 3, 4}}));
  // A live id whose resource is no image gets the same error as an id that does not exist.
  const auto other = *table.add(std::make_shared<Resource>());

  auto path = parse_image_value(boost::json::parse(R"("icon.png")"));
  EXPECT_EQ(to_image(*path, table).error(), "expected RGBA image data, found a file path");
  auto bytes = parse_image_value(boost::json::parse("[137, 80, 78, 71]"));
  EXPECT_EQ(to_image(*bytes, table).error(), "expected RGBA image data, found raw bytes");
  auto id = parse_image_value(boost::json::value(rid));
  EXPECT_EQ(to_image(*id, table)->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(to_image(*parse_image_value(boost::json::value(other)), table).error(),
            "The resource id " + std::to_string(other) + " is invalid.");  // not an image
  // Two by three pixels would take 24 bytes; the three given here pass through unchanged.
  auto rgba = parse_image_value(boost::json::parse(R"({"rgba": [9, 9, 9], "width": 2, "height": 3})"));
  EXPECT_EQ(*to_image(*rgba, table), (config::Image{2, 3, {9, 9, 9}}));  // no byte count check here

  // These sit just outside the accepted forms: 4294967296 is one past the largest 32-bit id, 256
  // is one past a byte, and the objects lack a height or have a negative width.
  for (const char* bad : {"true", "null", "-1", "4294967296", "1.5", "[1, 256]", R"({"rgba": [], "width": 1})",
                          R"({"rgba": [1], "width": -1, "height": 1})"}) {
    auto r = parse_image_value(boost::json::parse(bad));
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().find("did not match any accepted image form"), std::string::npos) << bad;
  }
}

TEST(ImageValue, IconValidationTexts) {
  EXPECT_TRUE(validate_icon(config::Image{2, 1, std::vector<std::uint8_t>(8)}));
  // The cases also fix the order of the checks. Five bytes leave a remainder of 1, so the length
  // is reported before the pixel count. 4294967295 x 2 does not fit 32 bits and is reported as an
  // overflow, although its 4 bytes are also too few. Twelve bytes are 3 pixels where 2 x 2 needs
  // 4.
  const std::pair<config::Image, std::string> cases[] = {
      {{1, 1, std::vector<std::uint8_t>(5)},
       "The length of the `rgba` argument (5) isn't divisible by 4, making it impossible to interpret as 32bpp RGBA pixels."},
      {{0, 4, {}}, "The specified dimensions (0x4) must be greater than zero."},
      {{4294967295u, 2, std::vector<std::uint8_t>(4)}, "The specified dimensions multiplication has overflowed (4294967295x2)."},
      {{2, 2, std::vector<std::uint8_t>(12)},
       "The specified dimensions (2x2) don't match the number of pixels supplied by the `rgba` argument (3). For those "
       "dimensions, the expected pixel count is 4."},
  };
  for (const auto& [image, text] : cases) EXPECT_EQ(validate_icon(image).error(), text);
}

TEST(ResourceTable, RandomIdsAndRelease) {
  ResourceTable table;
  std::set<std::uint32_t> ids;
  auto held = std::make_shared<ImageResource>(config::Image{});
  // Adding the same object again gives a new id, not the earlier one.
  for (int i = 0; i < 200; ++i) ids.insert(*table.add(held));
  EXPECT_EQ(ids.size(), 200u);
  // One reference for each of the 200 entries, plus the test's own.
  EXPECT_EQ(held.use_count(), 201);
  EXPECT_TRUE(table.remove(*ids.begin()));
  EXPECT_FALSE(table.remove(*ids.begin()));
  table.clear();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(invalid_resource_id(7), "The resource id 7 is invalid.");
}

// A page that never closes what it asks for fills its table to the bound, then is refused with a fixed
// text; closing makes room again. Image bytes count against their own bound.
TEST(ResourceTable, EntriesAndImageBytesAreBounded) {
  ResourceTable table;
  // An image without bytes, so that the entry bound is reached and the byte bound stays out of
  // play.
  auto item = std::make_shared<ImageResource>(config::Image{});
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < ResourceTable::kMaxEntries; ++i) last = *table.add(item);
  auto refused = table.add(item);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kTooManyResources);
  ASSERT_TRUE(table.remove(last));
  EXPECT_TRUE(table.add(item));
  table.clear();

  const std::size_t quarter = ResourceTable::kMaxBytes / 4;
  auto image = std::make_shared<ImageResource>(config::Image{1, 1, std::vector<std::uint8_t>(quarter)});
  std::vector<std::uint32_t> ids;
  // Bytes count per entry, not per distinct object: one shared image added four times fills the
  // whole bound.
  for (int i = 0; i < 4; ++i) ids.push_back(*table.add(image));
  EXPECT_EQ(table.bytes(), ResourceTable::kMaxBytes);
  // A single byte more is refused, so the bound itself is still allowed.
  auto over = table.add(std::make_shared<ImageResource>(config::Image{1, 1, {1}}));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), kTooManyResourceBytes);
  EXPECT_TRUE(table.add(std::make_shared<ImageResource>(config::Image{})));  // no bytes: still fits
  ASSERT_TRUE(table.remove(ids[0]));
  EXPECT_EQ(table.bytes(), 3 * quarter);
  EXPECT_TRUE(table.add(image));
}

// A marker without a package kind of its own falls back to "app". The last case ends in DEB but
// has a different prefix, so the whole marker must match, not just its ending.
TEST(BundleType, MarkerDecidesThePackageKind) {
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_UNK"), "app");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_DEB"), "deb");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_RPM"), "rpm");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_APP"), "appimage");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_MSI"), "msi");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_NSS"), "nsis");
  EXPECT_EQ(bundle_type_from_marker("__HALYX_BUNDLE_TYPE_VAR_DMG"), "app");
  EXPECT_EQ(bundle_type_from_marker("XXHALYX_BUNDLE_TYPE_VAR_DEB"), "app");
}
