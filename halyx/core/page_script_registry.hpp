#pragma once
// The table of embedded page scripts, as the generated registry source defines it (see
// cmake/embed_scripts.cmake); read it through page_scripts.hpp.
#include <cstddef>
#include <string_view>

namespace halyx::scripts {

struct RegistryEntry {
  std::string_view name;
  const unsigned char* data;
  std::size_t size;
};
extern const RegistryEntry kRegistry[];
extern const std::size_t kRegistrySize;

}  // namespace halyx::scripts
