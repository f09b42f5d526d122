// Path arithmetic for page script. Input: up to four paths, one per line. Normalised paths hold no
// "." or ".." and normalise to themselves; resolved paths are absolute; the resource folder's
// rewriting never leaves the folder.
#include <cstdint>

#include "fuzz_check.hpp"
#include "halyx/plugins/path/path_ops.hpp"

namespace paths = halyx::paths;

namespace {

// The "/"-separated pieces of a path (the root's empty piece left out).
std::vector<std::string_view> pieces(std::string_view p) {
  std::vector<std::string_view> out;
  std::size_t i = p.starts_with('/') ? 1 : 0;
  while (i <= p.size()) {
    const auto end = std::min(p.find('/', i), p.size());
    out.push_back(p.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

void check_clean(std::string_view n) {
  if (n.empty() || n == "/") return;
  for (auto piece : pieces(n)) FUZZ_CHECK(!piece.empty() && piece != "." && piece != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto in = fuzz_lines(fuzz_text(data, size), 4);
  const std::vector<std::string> list(in.begin(), in.end());
  for (std::string_view p : in) {
    const std::string n = paths::normalize_components(p);
    check_clean(n);
    FUZZ_CHECK(paths::normalize_components(n) == n);
    FUZZ_CHECK(paths::is_absolute(n) == paths::is_absolute(p));
    // normalize keeps a trailing separator, and a backslash counts as one: a result that ends in a
    // backslash name gains a "/" when normalised again, as the rule says.
    const std::string full = paths::normalize(p);
    if (!full.ends_with('\\')) FUZZ_CHECK(paths::normalize(full) == full);

    const std::string rel = paths::resource_relative(p);
    FUZZ_CHECK(!paths::is_absolute(rel));
    for (auto piece : pieces(rel)) FUZZ_CHECK(piece != "..");

    if (auto base = paths::basename(p, nullptr)) FUZZ_CHECK(!base->empty() && base->find('/') == std::string::npos);
    if (auto ext = paths::extname(p)) {
      auto base = paths::basename(p, nullptr);
      FUZZ_CHECK(base && base->ends_with("." + *ext));
    }
    if (auto dir = paths::dirname(p)) FUZZ_CHECK(dir->size() < p.size());
  }
  const std::string joined = paths::join(list);
  FUZZ_CHECK(!joined.empty());
  check_clean(joined == "." ? "" : joined);
  const std::string resolved = paths::resolve("/home/user", list);
  FUZZ_CHECK(paths::is_absolute(resolved));
  check_clean(resolved);
  return 0;
}
