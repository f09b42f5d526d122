/*
 * Turns a page's image argument into pixels in two steps. parse_image_value sorts the JSON into
 * one of four forms without touching any table; to_image then yields pixels from a resource id or
 * inline data and refuses the other two. validate_icon is a separate check that the byte count and
 * the dimensions agree, which neither step makes.
 */
#include "halyx/plugins/image/image_value.hpp"

#include <limits>

namespace halyx {

namespace {
constexpr std::string_view kNoFormText =
    "data did not match any accepted image form: a file path, an array of file bytes, a resource id, or an "
    "object with rgba, width and height";
}

// The JSON kind picks the branch, and the kinds don't overlap. A value of the right kind that
// fails to decode falls through to the shared error, so the page sees one text for every mismatch.
Result<ImageValue> parse_image_value(const boost::json::value& v) {
  if (v.is_string()) return ImageValue(ImagePath{std::string(v.get_string())});
  if (v.is_array()) {
    if (auto bytes = json::decode<std::vector<std::uint8_t>>(v)) return ImageValue(ImageFileBytes{std::move(*bytes)});
  }
  if (v.is_int64() || v.is_uint64()) {
    if (auto rid = json::decode<std::uint32_t>(v)) return ImageValue(ImageResourceId{*rid});
  }
  if (v.is_object()) {
    const auto& o = v.get_object();
    const auto* rgba = o.if_contains("rgba");
    const auto* width = o.if_contains("width");
    const auto* height = o.if_contains("height");
    // All three keys must be present and decode; extra keys are ignored.
    if (rgba && width && height) {
      auto bytes = json::decode<std::vector<std::uint8_t>>(*rgba);
      auto w = json::decode<std::uint32_t>(*width);
      auto h = json::decode<std::uint32_t>(*height);
      if (bytes && w && h) return ImageValue(config::Image{*w, *h, std::move(*bytes)});
    }
  }
  return fail(std::string(kNoFormText));
}

// Returns a copy, so the result does not depend on the table or the resource afterwards.
Result<config::Image> to_image(const ImageValue& value, const ResourceTable& table) {
  if (std::holds_alternative<ImagePath>(value)) return fail("expected RGBA image data, found a file path");
  if (std::holds_alternative<ImageFileBytes>(value)) return fail("expected RGBA image data, found raw bytes");
  if (const auto* rid = std::get_if<ImageResourceId>(&value)) {
    auto image = table.get<ImageResource>(rid->rid);
    if (!image) return fail(invalid_resource_id(rid->rid));
    return image->image;
  }
  // The other three forms have returned by now. A new form added to the variant needs its own
  // branch above, or std::get throws.
  return std::get<config::Image>(value);
}

Status validate_icon(const config::Image& image) {
  const std::size_t length = image.rgba.size();
  const std::string dims = std::to_string(image.width) + "x" + std::to_string(image.height);
  // Comes first so that length / 4 below is an exact pixel count.
  if (length % 4 != 0) {
    return fail("The length of the `rgba` argument (" + std::to_string(length) +
                ") isn't divisible by 4, making it impossible to interpret as 32bpp RGBA pixels.");
  }
  if (image.width == 0 || image.height == 0) return fail("The specified dimensions (" + dims + ") must be greater than zero.");
  // Widened before multiplying: in 32 bits, 65536x65536 would wrap to 0.
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  // 65536x65536 gives 4294967296 pixels, one over the 32-bit maximum, and is refused. The second
  // test bounds the byte count and matters where size_t is 32 bits wide.
  if (pixels > std::numeric_limits<std::uint32_t>::max() || pixels * 4 > std::numeric_limits<std::size_t>::max() / 2) {
    return fail("The specified dimensions multiplication has overflowed (" + dims + ").");
  }
  // A 2x2 image needs 16 bytes: 16 / 4 = 4 pixels. With 12 bytes the count is 3 and it fails; an
  // empty buffer fails here too, as at least one pixel is expected.
  if (pixels != length / 4) {
    return fail("The specified dimensions (" + dims + ") don't match the number of pixels supplied by the `rgba` argument (" +
                std::to_string(length / 4) + "). For those dimensions, the expected pixel count is " +
                std::to_string(pixels) + ".");
  }
  return {};
}

}  // namespace halyx
