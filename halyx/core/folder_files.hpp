#pragma once
// The files of a folder the user chose for a page's folder input, as the page receives them: every
// regular file below it, sorted; hidden names (a leading dot) left out with what is below them, as the
// engine leaves them out of a folder it lists itself; links to folders never followed (a link can lead
// back up the tree) and links to files taken only when the file lies inside the chosen folder (a link
// in a folder from an archive must not hand the page a file the user never chose); folders that cannot
// be read skipped. Bounded in files, in entries visited and in depth.
#include <cstddef>
#include <string>
#include <vector>

namespace halyx {

struct FolderFilesLimits {
  std::size_t files = 65536;
  std::size_t entries = 1'000'000;  // files, folders and anything else visited
  int depth = 64;                   // folders below the chosen one
};

struct FolderFiles {
  std::vector<std::string> files;  // absolute paths
  std::string failure;             // why the folder gives nothing: unreadable or past a bound (for the user)
};

FolderFiles folder_files(const std::string& folder, const FolderFilesLimits& limits = {});

}  // namespace halyx
