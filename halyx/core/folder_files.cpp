/*
 * Walks a chosen folder once and collects its file paths, sorted so that the result does not
 * depend on directory order. A bound passed or a read error sets `failure`, and the end of the
 * walk then drops the files found so far, so a caller gets a full list or a reason.
 */
#include "halyx/core/folder_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace halyx {
namespace fs = std::filesystem;

namespace {

// Whether `path` lies inside `root` (both made canonical).
bool inside(const fs::path& path, const fs::path& root) {
  // Compares whole path components, so "/a/bc" is not inside "/a/b". The root itself does not
  // count as inside.
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();
}

}  // namespace

FolderFiles folder_files(const std::string& folder, const FolderFilesLimits& limits) {
  FolderFiles out;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  // The chosen folder itself must open: an unreadable one is a failure, not an empty folder.
  if (!ec) (void)fs::directory_iterator(root, ec);
  if (ec) {
    out.failure = "The folder could not be read: " + ec.message() + ".";
    return out;
  }
  std::size_t entries = 0;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    // Counted before the name test, so hidden entries use up the bound too.
    if (++entries > limits.entries) {
      out.failure = "The folder holds more than " + std::to_string(limits.entries) +
                    " files and folders: choose a smaller one.";
      break;
    }
    if (entry.path().filename().string().starts_with('.')) {
      // Keeps the next increment from entering a hidden folder.
      it.disable_recursion_pending();
      continue;
    }
    std::error_code kind;
    // Entries directly in the root have depth 0: with a limit of 64, a folder at depth 63 passes
    // and one at depth 64 fails.
    if (entry.is_directory(kind) && !entry.is_symlink(kind) && it.depth() + 1 > limits.depth) {
      out.failure = "The folder is nested more than " + std::to_string(limits.depth) +
                    " levels deep: choose another one.";
      break;
    }
    // This test follows links, so a link to a file goes on to the check below, while links to
    // folders and broken links stop here.
    if (!entry.is_regular_file(kind)) continue;
    if (entry.is_symlink(kind)) {
      const fs::path target = fs::canonical(entry.path(), kind);
      if (kind || !inside(target, root)) continue;
    }
    if (out.files.size() == limits.files) {
      out.failure = "The folder holds more than " + std::to_string(limits.files) + " files: choose a smaller one.";
      break;
    }
    out.files.push_back(entry.path().string());
  }
  // A failed step ends the loop with `ec` set; a bound's message is kept.
  if (ec && out.failure.empty()) out.failure = "The folder could not be read: " + ec.message() + ".";
  if (!out.failure.empty()) {
    out.files.clear();
    return out;
  }
  std::sort(out.files.begin(), out.files.end());
  return out;
}

}  // namespace halyx
