/*
 * Builds small directory trees on the real file system and compares what folder_files() reports
 * for them: a sorted list of files, or a failure text with an empty list. The fixture gives each
 * test its own temporary root. The scanned folder is "chosen" below that root, so that a neighbour
 * such as "outside" can be linked to without being part of it.
 */
#include "halyx/core/folder_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using halyx::folder_files;
using halyx::FolderFilesLimits;

namespace {

// A folder of its own for each test, removed afterwards.
class FolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("halyx-folder-files-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a tree left by an earlier run could otherwise add files to this
    // one.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(root_, ec);
  }
  fs::path file(const std::string& relative) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the path is returned.
    std::ofstream(p) << relative;
    return p;
  }
  std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    // Measured from the canonical folder, since the temporary directory may itself be reached
    // through a link. "chosen" must exist, or canonical() throws.
    for (const auto& p : paths) out.push_back(fs::path(p).lexically_relative(fs::canonical(root_ / "chosen")).string());
    return out;
  }
  fs::path root_;
};

TEST_F(FolderFiles, EveryFileBelowSortedWithoutHiddenNamesOrLinksOutside) {
  file("chosen/b.txt");
  file("chosen/a/deep/c.txt");
  file("chosen/.hidden.txt");
  file("chosen/.git/config");
  file("outside/secret.txt");
  fs::create_directory_symlink(root_ / "chosen", root_ / "chosen/loop");          // back up the tree
  fs::create_symlink(root_ / "outside/secret.txt", root_ / "chosen/secret.txt");  // a file never chosen
  fs::create_symlink(root_ / "chosen/b.txt", root_ / "chosen/also-b.txt");        // a file inside
  fs::create_symlink(root_ / "nowhere", root_ / "chosen/dangling");
  const auto got = folder_files((root_ / "chosen").string());
  EXPECT_EQ(got.failure, "");
  // The link inside the folder is listed under its own name, beside its target.
  EXPECT_EQ(names(got.files), (std::vector<std::string>{"a/deep/c.txt", "also-b.txt", "b.txt"}));
}

TEST_F(FolderFiles, FailuresGiveNoFiles) {
  file("chosen/a.txt");
  file("chosen/b.txt");
  file("chosen/one/two/three/c.txt");
  const std::string chosen = (root_ / "chosen").string();
  // Limits are files, entries, depth. The tree has 3 files and 3 folders, so 6 entries pass the
  // bound of 4, and c.txt lies below three nested folders, past the bound of 2.
  struct Case {
    const char* what;
    std::string folder;
    FolderFilesLimits limits;
    std::string failure;
  } cases[] = {
      {"within every bound", chosen, {}, ""},
      {"more files", chosen, {2, 100, 64}, "The folder holds more than 2 files: choose a smaller one."},
      {"more entries", chosen, {100, 4, 64}, "The folder holds more than 4 files and folders: choose a smaller one."},
      {"deeper", chosen, {100, 100, 2}, "The folder is nested more than 2 levels deep: choose another one."},
      {"missing", (root_ / "missing").string(), {}, "The folder could not be read: No such file or directory."},
  };
  for (const auto& c : cases) {
    const auto got = folder_files(c.folder, c.limits);
    EXPECT_EQ(got.failure, c.failure) << c.what;
    EXPECT_EQ(got.files.size(), c.failure.empty() ? 3u : 0u) << c.what;
  }
}

}  // namespace
