#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "halyx/core/result.hpp"

namespace halyx::bridge {

// Z85 (ZeroMQ's base-85 text) of a byte string whose length is a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// Fills `out` from the operating system's random source.
Status random_bytes(std::span<std::uint8_t> out);

// The invoke key: 16 random bytes as 20 Z85 characters, drawn once per run. It is a secret of the
// running application: it never goes to disk or into any log.
Result<std::string> draw_invoke_key();

}  // namespace halyx::bridge
