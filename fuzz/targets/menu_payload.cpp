// Menu items as pages describe them (JSON text, then the six item forms tried in order): any input
// reads to one form or to a refusal with a text, the same way every time.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/menu/menu_values.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto v = halyx::json::parse(fuzz_text(data, size));
  if (!v) return 0;
  auto [first, second] = fuzz_read_twice(halyx::menu::parse_item_payload, *v);
  if (first) FUZZ_CHECK(first->form.index() == second->form.index());
  (void)halyx::menu::parse_menu_icon(*v);
  (void)halyx::menu::parse_predefined_item(*v);
  return 0;
}
