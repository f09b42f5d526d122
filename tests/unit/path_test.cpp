/*
 * Checks the string results and error texts of the path operations, then the lookup that turns a
 * page's numeric directory code into a folder. The path operations get plain strings and, for
 * resolve, a working directory passed in by the test. For the folders, environment() builds a
 * made-up set of variables, user directories and base paths, dir() turns a code into a Directory,
 * and both go with a macOS or Linux profile into folder() or resolve_directory(). Expected paths
 * therefore come from the values in the fake environment, not from the machine running the tests.
 */
#include <gtest/gtest.h>

#include "halyx/plugins/path/folders.hpp"
#include "halyx/plugins/path/path_ops.hpp"

using namespace halyx::paths;

TEST(PathOps, NormalizeJoinResolve) {
  // Each pair is input, then result. A leading `..` is dropped when something follows it (`../a`
  // gives `a`), yet a lone `..` stays. A trailing slash survives only if a component is left:
  // `a//b/./c/` keeps it, `a/../` becomes empty. A trailing backslash counts as an ending
  // separator too, so a slash is added after it.
  const std::pair<const char*, const char*> normalized[] = {
      {"a/../..", ""}, {"..", ".."}, {".", "."}, {"", ""}, {"a//b/./c/", "a/b/c/"}, {"/a/./b/../c", "/a/c"},
      {"/..", "/"}, {"/", "/"}, {"./a", "a"}, {"a/b/..", "a"}, {"../a", "a"}, {"/a/b\\", "/a/b\\/"}, {"a/../", ""},
  };
  for (const auto& [in, out] : normalized) EXPECT_EQ(normalize(in), out) << in;

  // Empty pieces are skipped rather than producing a double slash, and when nothing is left the
  // answer is `.` instead of an empty string.
  EXPECT_EQ(join({"a", "", "b"}), "a/b");
  EXPECT_EQ(join({"", ""}), ".");
  EXPECT_EQ(join({}), ".");
  EXPECT_EQ(join({"a/", "/b"}), "a/b");  // the piece /b is not taken as absolute
  EXPECT_EQ(join({"/x", "y", "../z"}), "/x/z");
  // The backslash already ends the first piece, so no slash is put between the two.
  EXPECT_EQ(join({"a\\", "b"}), "a\\b");

  // Unlike join, an absolute piece discards everything before it, including the working directory:
  // `x` then `/y` gives `/y`.
  EXPECT_EQ(resolve("/cwd", {"/x", "y"}), "/x/y");
  EXPECT_EQ(resolve("/cwd", {"x", "/y"}), "/y");
  EXPECT_EQ(resolve("/cwd/sub", {"x", "../../.."}), "/");
  EXPECT_EQ(resolve("/cwd", {}), "/cwd");
  // Surplus `..` pieces stop at the root, so ten thousand of them from two levels down still give
  // `/`.
  std::vector<std::string> deep(10000, "..");
  EXPECT_EQ(resolve("/a/b", deep), "/");
}

TEST(PathOps, ComponentsAndTheirErrors) {
  // A single relative name has the empty string as its parent, which is a success; only the root
  // and the empty path are errors.
  EXPECT_EQ(*dirname("a"), "");
  EXPECT_EQ(*dirname("/a"), "/");
  EXPECT_EQ(*dirname("a/b/"), "a");
  EXPECT_EQ(*dirname("/a/b/c"), "/a/b");
  EXPECT_EQ(dirname("/").error(), "path does not have a parent");
  EXPECT_EQ(dirname("").error(), "path does not have a parent");

  EXPECT_EQ(*extname("archive.tar.gz"), "gz");
  EXPECT_EQ(*extname("/x/notes.txt"), "txt");
  // A final dot gives an empty extension, which differs from having none: `.profile` and `README`
  // are errors.
  EXPECT_EQ(*extname("a."), "");
  for (const char* none : {".profile", "README", "/", "a/..", "", "dir/.hidden"}) {
    EXPECT_EQ(extname(none).error(), "path does not have an extension") << none;
  }

  EXPECT_EQ(*basename("/a/b/", nullptr), "b");
  // The suffix is cut off as literal text, with no dot implied: `txt` leaves `notes.`, and a
  // suffix that does not match leaves the name whole. A null pointer means no suffix was given.
  const std::string dot_txt = ".txt", txt = "txt", other = ".md";
  EXPECT_EQ(*basename("notes.txt", &dot_txt), "notes");
  EXPECT_EQ(*basename("notes.txt", &txt), "notes.");
  EXPECT_EQ(*basename("notes.txt", &other), "notes.txt");
  for (const char* none : {"/", "", "..", "a/.."}) EXPECT_EQ(basename(none, nullptr).error(), "path does not have a basename") << none;

  EXPECT_TRUE(is_absolute("/x"));
  EXPECT_FALSE(is_absolute("x/"));
  EXPECT_FALSE(is_absolute(""));
}

namespace {
FolderEnvironment environment(std::map<std::string, std::string> vars, std::map<std::string, std::string> user_dirs = {}) {
  FolderEnvironment env;
  // The map is captured by value because the lambda outlives this function's parameters. An unset
  // variable gives nullopt while one set to nothing gives an empty string, so tests can tell the
  // two apart.
  env.getenv = [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  env.home_from_user_database = [] { return std::optional<std::string>("/home/db"); };
  env.user_dirs = std::move(user_dirs);
  env.identifier = "com.quorvane.macos";
  env.resource_folder = "/opt/Quorvane.app/Contents/Resources";
  env.system_temp = "/private/tmp";
  return env;
}
}  // namespace

namespace {
// The folder of a page's directory code.
halyx::paths::Directory dir(std::uint32_t code) { return *halyx::paths::directory_from_code(code); }
}  // namespace

TEST(Folders, DirectoryCodesAreOneToTwentyThree) {
  // Codes outside 1 to 23 give an empty result. dir() dereferences that result without a check, so
  // it may only be called with codes in this range.
  for (std::int64_t code : {-1, 0, 24, 1000}) EXPECT_FALSE(halyx::paths::directory_from_code(code)) << code;
  EXPECT_EQ(dir(1), halyx::paths::Directory::Audio);
  EXPECT_EQ(dir(11), halyx::paths::Directory::Resource);
  EXPECT_EQ(dir(23), halyx::paths::Directory::Template);
}

TEST(Folders, MacosTable) {
  const auto env = environment({{"HOME", "/Users/u"}});
  const std::map<std::uint32_t, std::string> expected = {
      {1, "/Users/u/Music"},
      {2, "/Users/u/Library/Caches"},
      {3, "/Users/u/Library/Application Support"},
      {4, "/Users/u/Library/Application Support"},
      {5, "/Users/u/Library/Application Support"},
      {6, "/Users/u/Documents"},
      {7, "/Users/u/Downloads"},
      {8, "/Users/u/Pictures"},
      {9, "/Users/u/Public"},
      {10, "/Users/u/Movies"},
      {11, "/opt/Quorvane.app/Contents/Resources"},
      {12, "/private/tmp"},
      {13, "/Users/u/Library/Application Support/com.quorvane.macos"},
      {14, "/Users/u/Library/Application Support/com.quorvane.macos"},
      {15, "/Users/u/Library/Application Support/com.quorvane.macos"},
      {16, "/Users/u/Library/Caches/com.quorvane.macos"},
      {17, "/Users/u/Library/Logs/com.quorvane.macos"},
      {18, "/Users/u/Desktop"},
      {20, "/Users/u/Library/Fonts"},
      {21, "/Users/u"},
  };
  // Walks the whole range rather than the map, so a code absent from the table has to fail with
  // `unknown path` instead of going unnoticed.
  for (std::uint32_t code = 1; code <= 23; ++code) {
    auto r = folder(dir(code), halyx::kMacosProfile, env);
    if (auto it = expected.find(code); it != expected.end()) {
      // On failure the error text is compared in angle brackets, which shows the reason in the
      // test output and avoids dereferencing an empty result.
      EXPECT_EQ(r.value_or("<" + r.error() + ">"), it->second) << code;
    } else {
      EXPECT_EQ(r.error(), "unknown path") << code;  // 19, 22, 23
    }
  }
  // TMPDIR takes the place of the system temporary folder and is returned as it stands, trailing
  // slash included.
  EXPECT_EQ(*folder(dir(12), halyx::kMacosProfile, environment({{"HOME", "/Users/u"}, {"TMPDIR", "/var/t/"}})), "/var/t/");
  EXPECT_EQ(*folder(dir(21), halyx::kMacosProfile, environment({{"HOME", ""}})), "/home/db");  // empty HOME: the user database
  EXPECT_EQ(*folder(dir(21), halyx::kMacosProfile, environment({})), "/home/db");
}

TEST(Folders, LinuxTableFollowsXdg) {
  const auto plain = environment({{"HOME", "/home/u"}});
  const std::map<std::uint32_t, std::string> expected = {
      {1, "/home/u/Music"},        {2, "/home/u/.cache"},        {3, "/home/u/.config"},
      {4, "/home/u/.local/share"}, {5, "/home/u/.local/share"},  {6, "/home/u/Documents"},
      {7, "/home/u/Downloads"},    {8, "/home/u/Pictures"},      {9, "/home/u/Public"},
      {10, "/home/u/Videos"},      {12, "/private/tmp"},
      {13, "/home/u/.config/com.quorvane.macos"},
      {14, "/home/u/.local/share/com.quorvane.macos"},
      {15, "/home/u/.local/share/com.quorvane.macos"},
      {16, "/home/u/.cache/com.quorvane.macos"},
      {17, "/home/u/.local/share/com.quorvane.macos/logs"},
      {18, "/home/u/Desktop"},     {19, "/home/u/.local/bin"},   {20, "/home/u/.local/share/fonts"},
      {21, "/home/u"},             {23, "/home/u/Templates"},
  };
  for (const auto& [code, path] : expected) EXPECT_EQ(folder(dir(code), halyx::kLinuxProfile, plain).value_or("?"), path) << code;
  EXPECT_EQ(folder(dir(22), halyx::kLinuxProfile, plain).error(), "unknown path");  // no XDG_RUNTIME_DIR

  // An absolute XDG_DATA_HOME replaces the default, but a relative XDG_CONFIG_HOME is ignored, so
  // code 3 falls back to `.config` under HOME. The user directory entry overrides the plain
  // `Music` folder.
  const auto xdg = environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "relative/ignored"},
                                {"XDG_RUNTIME_DIR", "/run/user/1"}},
                               {{"XDG_MUSIC_DIR", "/home/u/Musik"}});
  EXPECT_EQ(*folder(dir(14), halyx::kLinuxProfile, xdg), "/d/com.quorvane.macos");
  EXPECT_EQ(*folder(dir(3), halyx::kLinuxProfile, xdg), "/home/u/.config");
  EXPECT_EQ(*folder(dir(22), halyx::kLinuxProfile, xdg), "/run/user/1");
  EXPECT_EQ(*folder(dir(1), halyx::kLinuxProfile, xdg), "/home/u/Musik");
}

TEST(Folders, ResolveDirectoryAppendsOrRewrites) {
  const auto env = environment({{"HOME", "/Users/u"}});
  EXPECT_EQ(*resolve_directory(dir(14), std::nullopt, halyx::kMacosProfile, env),
            "/Users/u/Library/Application Support/com.quorvane.macos");
  // Below the resource folder, paths are rewritten rather than followed: `..` becomes `_up_`, a
  // leading root becomes `_root_` and `.` disappears, so the result stays under that folder. Other
  // directories, such as code 6 below, do not rewrite an absolute path this way.
  EXPECT_EQ(*resolve_directory(dir(11), "../icons/x.png", halyx::kMacosProfile, env),
            "/opt/Quorvane.app/Contents/Resources/_up_/icons/x.png");
  EXPECT_EQ(*resolve_directory(dir(11), "/etc/./passwd", halyx::kMacosProfile, env),
            "/opt/Quorvane.app/Contents/Resources/_root_/etc/passwd");
  EXPECT_EQ(*resolve_directory(dir(6), "a/b.txt", halyx::kMacosProfile, env), "/Users/u/Documents/a/b.txt");
  EXPECT_EQ(*resolve_directory(dir(6), "/abs", halyx::kMacosProfile, env), "/abs");  // an absolute path replaces the folder
  EXPECT_EQ(resolve_directory(dir(19), "x", halyx::kMacosProfile, env).error(), "unknown path");
}

TEST(Folders, UserDirsAndResourceFolder) {
  // `$HOME` is replaced with the second argument. The relative value, the comment and the line
  // without an assignment are skipped without failing the rest.
  const auto dirs = parse_user_dirs(
      "# comment\nXDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_DESKTOP_DIR=\"/abs/Desk\"\nXDG_BAD=\"relative\"\nnoise\n", "/home/u");
  EXPECT_EQ(dirs, (std::map<std::string, std::string>{{"XDG_DESKTOP_DIR", "/abs/Desk"}, {"XDG_MUSIC_DIR", "/home/u/Musik"}}));
  // Inside an application bundle the folder is `Resources` beside `MacOS`; elsewhere it is the
  // directory holding the executable.
  EXPECT_EQ(resource_folder_for("/Applications/Quorvane.app/Contents/MacOS/Quorvane"),
            "/Applications/Quorvane.app/Contents/Resources");
  EXPECT_EQ(resource_folder_for("/work/build/dev/quorvane/quorvane"), "/work/build/dev/quorvane");
}
