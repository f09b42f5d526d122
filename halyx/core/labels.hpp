#pragma once
#include <string_view>

namespace halyx {

// A window or web view label may hold only letters and digits (of any script) and "-", "/", ":"
// and "_". The empty label passes.
bool is_valid_label(std::string_view label);

}  // namespace halyx
