#pragma once
// Bounds on values from pages before they reach the toolkit, the display server or the engine.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "halyx/core/result.hpp"

namespace halyx::bounds {

// Texts the toolkit shows (window titles, menu texts) keep at most this many bytes: a title is sent
// to the display server whole, and one larger than its largest request ends the program.
inline constexpr std::size_t kMaxShownText = 4096;
// The text cut to kMaxShownText bytes, at a character boundary.
std::string shown_text(std::string text);

// A web view's zoom factor: above 0, kept within what a browser offers.
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5.0;
// These texts are fixed: pages see them.
inline constexpr std::string_view kInvalidZoom = "the zoom must be a number above 0";
Result<double> zoom(double factor);

// Minimum and maximum sizes (width, height) put in order: a maximum below the minimum rises to it.
using Side = std::pair<int, int>;
void order_size_limits(const std::optional<Side>& min, std::optional<Side>& max);

// A web view's data directory: a relative one inside `base` (the application's data folder), an
// absolute one only when it lies inside it. Answers the directory, or why it is refused.
inline constexpr std::string_view kDataDirectoryOutside =
    "the data directory must be a folder inside the application's data folder";
Result<std::string> data_directory(std::string_view base, std::string_view requested);

}  // namespace halyx::bounds
