// The value records of the window commands (positions, including a popup's `at`; sizes; the four size
// limits; attention requests; resize directions; progress states), from any JSON a page sends: each
// reads to a value or to a refusal with a text, the same way every time; physical values are whole
// numbers in their type's range, logical ones finite; progress is at most 100 and its status one of
// the five.
#include <cmath>
#include <cstdint>
#include <limits>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/window/window_values.hpp"

namespace {

template <class Int>
bool whole_in(double v) {
  return std::trunc(v) == v && v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
         v <= static_cast<double>(std::numeric_limits<Int>::max());
}

template <class Int>
void check_pixels(bool physical, double a, double b) {
  if (physical) FUZZ_CHECK(whole_in<Int>(a) && whole_in<Int>(b));
  else FUZZ_CHECK(std::isfinite(a) && std::isfinite(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halyx::window_values;
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;

  if (auto [p, again] = fuzz_read_twice(read_position, *v); p) {
    FUZZ_CHECK(*p == *again);
    check_pixels<std::int32_t>(p->physical, p->x, p->y);
  }
  if (auto [s, again] = fuzz_read_twice(read_size, *v); s) {
    FUZZ_CHECK(*s == *again);
    check_pixels<std::uint32_t>(s->physical, s->width, s->height);
  }
  if (auto [c, again] = fuzz_read_twice(read_size_constraints, *v); c) {
    FUZZ_CHECK(*c == *again);
    for (const auto* limit : {&c->min_width, &c->min_height, &c->max_width, &c->max_height}) {
      if (*limit) check_pixels<std::int32_t>((*limit)->physical, (*limit)->value, (*limit)->value);
    }
  }
  if (auto [a, again] = fuzz_read_twice(read_attention, *v); a) FUZZ_CHECK(a->critical == again->critical);
  if (auto [d, again] = fuzz_read_twice(read_resize_direction, *v); d) FUZZ_CHECK(*d == *again);
  if (auto [s, again] = fuzz_read_twice(read_progress_state, *v); s) {
    FUZZ_CHECK(s->status == again->status && s->progress == again->progress);
    if (s->progress) FUZZ_CHECK(*s->progress <= 100);
    if (s->status) {
      const std::string& t = *s->status;
      FUZZ_CHECK(t == "none" || t == "normal" || t == "indeterminate" || t == "paused" || t == "error");
    }
  }
  return 0;
}
