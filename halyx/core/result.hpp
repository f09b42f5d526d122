#pragma once
// Results, not exceptions, across boundaries: every fallible operation returns one of these.
#include <string>
#include <tl/expected.hpp>

namespace halyx {

template <class T>
using Result = tl::expected<T, std::string>;

using Status = tl::expected<void, std::string>;

inline tl::unexpected<std::string> fail(std::string message) { return tl::unexpected<std::string>(std::move(message)); }

}  // namespace halyx
