#include "halyx/core/bounds.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace halyx::bounds {

std::string shown_text(std::string text) {
  if (text.size() <= kMaxShownText) return text;
  std::size_t end = kMaxShownText;
  // Back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

Result<double> zoom(double factor) {
  if (!std::isfinite(factor) || factor <= 0) return fail(std::string(kInvalidZoom));
  return std::clamp(factor, kMinZoom, kMaxZoom);
}

void order_size_limits(const std::optional<Side>& min, std::optional<Side>& max) {
  if (!min || !max) return;
  max->first = std::max(max->first, min->first);
  max->second = std::max(max->second, min->second);
}

Result<std::string> data_directory(std::string_view base, std::string_view requested) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(base).lexically_normal();
  if (requested.empty() || requested.find('\0') != std::string_view::npos || !root.is_absolute()) {
    return fail(std::string(kDataDirectoryOutside));
  }
  const fs::path asked(requested);
  const fs::path full = (asked.is_absolute() ? asked : root / asked).lexically_normal();
  // Inside: below the root by whole components, never the root itself (the application's own data).
  const fs::path rel = full.lexically_relative(root);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return fail(std::string(kDataDirectoryOutside));
  std::string out = full.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace halyx::bounds
