#include "halyx/core/page_scripts.hpp"

#include "halyx/core/page_script_registry.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace halyx::scripts {

std::string_view source(std::string_view name) {
  for (std::size_t i = 0; i < kRegistrySize; ++i) {
    const RegistryEntry& e = kRegistry[i];
    if (e.name != name) continue;
    std::string_view s(reinterpret_cast<const char*>(e.data), e.size);
    // Script files end with a newline; fragments that are expressions are inserted without it.
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
    return s;
  }
  throw std::logic_error("no page script named " + std::string(name));
}

std::string render(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> fills) {
  std::string out;
  out.reserve(source.size());
  std::size_t pos = 0;
  while (pos < source.size()) {
    // The earliest placeholder from here on (the longest name where two start at the same place).
    std::size_t best = std::string_view::npos;
    const std::pair<std::string_view, std::string>* fill = nullptr;
    for (const auto& f : fills) {
      if (f.first.empty()) throw std::logic_error("a placeholder needs a name");
      const std::size_t at = source.find(f.first, pos);
      if (at < best || (at == best && at != std::string_view::npos && f.first.size() > fill->first.size())) {
        best = at;
        fill = &f;
      }
    }
    if (!fill) break;
    out.append(source.substr(pos, best - pos));
    out.append(fill->second);
    pos = best + fill->first.size();
  }
  if (pos < source.size()) out.append(source.substr(pos));
  return out;
}

}  // namespace halyx::scripts
