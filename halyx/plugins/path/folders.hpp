#pragma once
// Well-known folders by directory code (1 to 23), for each platform profile. Pure functions of what
// the environment says, so both tables are testable on any machine.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "halyx/core/platform_profile.hpp"
#include "halyx/core/result.hpp"

namespace halyx::paths {

// The well-known folders, by the directory codes pages pass (1 to 23).
enum class Directory : std::uint8_t {
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  Template,
};
inline constexpr int kDirectoryCount = 23;

// The folder of a directory code, or nothing outside 1 to 23.
std::optional<Directory> directory_from_code(std::int64_t code);

struct FolderEnvironment {
  // The environment variable, or nothing when it is unset.
  std::function<std::optional<std::string>(const std::string&)> getenv;
  // The current user's home folder as the user database records it.
  std::function<std::optional<std::string>()> home_from_user_database;
  // The XDG user directories (XDG_MUSIC_DIR and the like, values with $HOME expanded).
  std::map<std::string, std::string> user_dirs;
  std::string identifier;       // the application identifier
  std::string resource_folder;  // the application's resource folder
  std::string system_temp = "/tmp";
};

// The folder, or "unknown path".
Result<std::string> folder(Directory directory, const PlatformProfile& profile, const FolderEnvironment& env);

// The folder with `path` appended: rewritten for the resource folder, as given otherwise.
Result<std::string> resolve_directory(Directory directory, const std::optional<std::string>& path,
                                      const PlatformProfile& profile, const FolderEnvironment& env);

// Reads a user-dirs.dirs text: XDG_*_DIR="value" lines, "$HOME" expanded.
std::map<std::string, std::string> parse_user_dirs(std::string_view text, const std::string& home);

// The resource folder of an executable: inside an application bundle (…/X.app/Contents/MacOS/exe)
// the bundle's Contents/Resources; otherwise (a build tree, or an installed program) its own folder.
std::string resource_folder_for(std::string_view executable_path);

// This process's environment: variables, the user database, $XDG_CONFIG_HOME/user-dirs.dirs.
FolderEnvironment process_folder_environment(std::string identifier);

}  // namespace halyx::paths
