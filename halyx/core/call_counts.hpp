#pragma once
// What calls cost the application in turns of its main loop and hops between threads, counted in
// debug builds (HALYX_CALL_COUNTS) so that tests can hold each kind of call to the least its design
// needs; in other builds every count is a no-op. A turn is a task the application posts to its main
// loop; a body read is a turn spent waiting for a request body the engine had not yet handed over
// (the engine's pace, not the design's); a hop is a task handed to the pool; the engine's requests and
// messages are what it hands the application (a preflight is a request too).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace halyx::counts {

enum class Counter : std::size_t { Turns, BodyReads, Hops, Requests, Messages };
inline constexpr std::size_t kCounters = 5;

#ifdef HALYX_CALL_COUNTS
inline constexpr bool kEnabled = true;
inline std::array<std::atomic<std::uint64_t>, kCounters> values{};
inline void add(Counter c) { values[static_cast<std::size_t>(c)].fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t read(Counter c) { return values[static_cast<std::size_t>(c)].load(std::memory_order_relaxed); }
#else
inline constexpr bool kEnabled = false;
inline void add(Counter) {}
inline std::uint64_t read(Counter) { return 0; }
#endif

}  // namespace halyx::counts
