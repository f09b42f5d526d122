#pragma once
// The image value: the JSON forms in which page script names or passes an image.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "halyx/services/resources.hpp"
#include "halyx/config/app_config.hpp"
#include "halyx/core/json_read.hpp"

namespace halyx {

struct ImagePath {
  std::string path;
};
struct ImageFileBytes {
  std::vector<std::uint8_t> bytes;
};
struct ImageResourceId {
  std::uint32_t rid;
};

// Tried in this order: a file path, a file's raw bytes, a resource id, an RGBA object.
using ImageValue = std::variant<ImagePath, ImageFileBytes, ImageResourceId, config::Image>;

Result<ImageValue> parse_image_value(const boost::json::value& v);

// The image a value names: RGBA objects as they are, resource ids looked up in `table`; file paths and
// file bytes are refused (this application decodes no image files).
Result<config::Image> to_image(const ImageValue& value, const ResourceTable& table);

// The checks an image passes before it becomes a window or menu icon.
Status validate_icon(const config::Image& image);

// What reading an image value may answer, and checking it as an icon besides, as the command reference
// lists them.
inline constexpr std::string_view kImageReadErrors[] = {
    "expected RGBA image data, found a file path",
    "expected RGBA image data, found raw bytes",
    kInvalidResourceId,
};
inline constexpr std::string_view kIconErrors[] = {
    "The length of the `rgba` argument (<length>) isn't divisible by 4, making it impossible to interpret as 32bpp "
    "RGBA pixels.",
    "The specified dimensions (<width>x<height>) must be greater than zero.",
    "The specified dimensions multiplication has overflowed (<width>x<height>).",
    "The specified dimensions (<width>x<height>) don't match the number of pixels supplied by the `rgba` argument "
    "(<pixels>). For those dimensions, the expected pixel count is <expected>.",
};

}  // namespace halyx

template <>
struct halyx::json::Decoder<halyx::ImageValue> {
  static constexpr std::string_view page_type = "ImageValue";
  static halyx::Result<halyx::ImageValue> decode(const boost::json::value& v) { return halyx::parse_image_value(v); }
};
