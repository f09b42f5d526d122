// Image values as pages pass them (a path, file bytes, a resource id, an RGBA object): any JSON reads
// to one form or a refusal with a text, the same way every time; an image passes the icon checks
// exactly when it holds four bytes for each of its (at least one) pixels.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/image/image_value.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;
  auto [first, second] = fuzz_read_twice(halyx::parse_image_value, *v);
  if (!first) return 0;
  FUZZ_CHECK(first->index() == second->index());
  static const halyx::ResourceTable empty;
  auto image = halyx::to_image(*first, empty);
  if (!image) {
    FUZZ_CHECK(!image.error().empty());
    return 0;
  }
  const bool sound = image->width > 0 && image->height > 0 &&
                     std::uint64_t{image->width} * image->height * 4 == image->rgba.size();
  const auto st = halyx::validate_icon(*image);
  FUZZ_CHECK(st.has_value() == sound);
  if (!st) FUZZ_CHECK(!st.error().empty());
  return 0;
}
