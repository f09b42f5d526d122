// Keyboard shortcuts as pages write them: a shortcut that reads back is written again in the
// parser's own words and must read the same; a refusal is one of the parser's three texts.
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "halyx/core/menu_text.hpp"

using halyx::menu::Accelerator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  for (const bool mac : {false, true}) {
    auto a = halyx::menu::parse_accelerator(text, mac);
    if (!a) {
      const std::string& e = a.error();
      FUZZ_CHECK(e.rfind("Found empty token while parsing accelerator: ", 0) == 0 ||
                 e.rfind("Invalid accelerator format: ", 0) == 0 || e.rfind("Couldn't recognize ", 0) == 0);
      continue;
    }
    FUZZ_CHECK(!a->key.empty());
    std::string again;
    if (a->shift) again += "Shift+";
    if (a->control) again += "Control+";
    if (a->alt) again += "Alt+";
    if (a->super) again += "Super+";
    again += a->key;
    auto b = halyx::menu::parse_accelerator(again, mac);
    FUZZ_CHECK(b && *b == *a);
  }
  // The mnemonic step only ever removes: "&&" becomes "&", any other "&" goes.
  const std::string shown = halyx::menu::shown_text(text);
  FUZZ_CHECK(shown.size() <= text.size());
  return 0;
}
