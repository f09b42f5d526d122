// The options of the menu command `new`, for each kind of object (JSON text; the kind comes from the
// input's first byte): one reading or a refusal with a text, the same every time; a kind reads only
// the keys it has (a plain menu no text or shortcut, a plain item no icon or items).
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/core/json_parse.hpp"
#include "halyx/plugins/menu/menu_values.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using halyx::menu::ItemKind;
  if (size == 0) return 0;
  constexpr ItemKind kKinds[] = {ItemKind::Menu,  ItemKind::MenuItem, ItemKind::Predefined,
                                 ItemKind::Check, ItemKind::Icon,     ItemKind::Submenu};
  const ItemKind kind = kKinds[data[0] % 6];
  auto v = halyx::json::parse(fuzz_text(data + 1, size - 1));
  if (!v) return 0;
  auto read = [kind](const boost::json::value& options) { return halyx::menu::read_new_options(kind, options); };
  auto [first, second] = fuzz_read_twice(read, *v);
  if (!first) return 0;
  FUZZ_CHECK(first->id == second->id && first->text == second->text && first->enabled == second->enabled &&
             first->checked == second->checked && first->accelerator == second->accelerator &&
             first->items.size() == second->items.size() && first->icon.has_value() == second->icon.has_value() &&
             first->predefined.has_value() == second->predefined.has_value());
  if (kind != ItemKind::Predefined) FUZZ_CHECK(!first->predefined);
  if (kind != ItemKind::Check) FUZZ_CHECK(!first->checked);
  if (kind != ItemKind::Icon && kind != ItemKind::Submenu) FUZZ_CHECK(!first->icon);
  if (kind != ItemKind::Menu && kind != ItemKind::Submenu) FUZZ_CHECK(first->items.empty());
  if (kind != ItemKind::MenuItem && kind != ItemKind::Check && kind != ItemKind::Icon) FUZZ_CHECK(!first->accelerator);
  return 0;
}
