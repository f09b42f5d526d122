/*
 * Draws random bytes from the operating system and writes them as printable text, which together
 * make the invoke key. A failure of the random source is passed up, so no key is made from
 * unfilled bytes.
 */
#include "halyx/bridge/invoke_key.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace halyx::bridge {

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    // The first byte is the most significant. Bytes 0, 0, 0, 86 give 86, which is 1 * 85 + 1, so
    // the group reads "00011".
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    // Remainders come out lowest digit first, so the group is filled from its end.
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

Status random_bytes(std::span<std::uint8_t> out) {
  // getentropy hands out at most 256 bytes a call.
  for (std::size_t off = 0; off < out.size(); off += 256) {
    // A request for 600 bytes is filled in pieces of 256, 256 and 88.
    const std::size_t n = std::min<std::size_t>(256, out.size() - off);
    if (getentropy(out.data() + off, n) != 0) {
      return fail(std::string("the operating system's random source failed: ") + std::strerror(errno));
    }
  }
  return {};
}

Result<std::string> draw_invoke_key() {
  std::array<std::uint8_t, 16> raw{};
  if (auto st = random_bytes(raw); !st) return fail(st.error());
  std::string key = z85_encode(raw);
  std::memset(raw.data(), 0, raw.size());
  return key;
}

}  // namespace halyx::bridge
