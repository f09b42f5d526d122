/*
 * Turns a directory code into a folder path from what a FolderEnvironment supplies. folder picks
 * the macOS or Linux table by profile; the helpers under the tables find an XDG value or the home
 * folder, append a sub-path with push, and hand nullopt upward when a source is missing. folder
 * turns that nullopt into its one error, and resolve_directory appends the optional path.
 * process_folder_environment builds the live environment: variables and the user database are
 * asked at each lookup, while user_dirs and the resource folder are fixed when it runs.
 */
#include "halyx/plugins/path/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "halyx/platform/backend.hpp"
#include "halyx/plugins/path/path_ops.hpp"

namespace halyx::paths {
namespace {

// Folds an empty value into an unset one, so callers fall back with one test and can call front()
// on what is left.
std::optional<std::string> nonempty(std::optional<std::string> v) {
  if (v && v->empty()) return std::nullopt;
  return v;
}

// HOME wins; the user database is asked only when the variable is unset or empty. Both can fail,
// so callers test the result before appending to it.
std::optional<std::string> home_of(const FolderEnvironment& env) {
  if (auto h = nonempty(env.getenv("HOME"))) return h;
  return nonempty(env.home_from_user_database());
}

// An XDG base directory: the variable when it holds an absolute path, else HOME + fallback.
std::optional<std::string> xdg_base(const FolderEnvironment& env, const char* var, const char* fallback) {
  // A relative value is ignored, as the XDG base directory rules ask: XDG_CACHE_HOME=cache gives
  // .cache under home, not a folder that moves with the current one.
  if (auto v = nonempty(env.getenv(var)); v && v->front() == '/') return v;
  auto home = home_of(env);
  if (!home) return std::nullopt;
  return push(*home, fallback);
}

// The map holds entries already parsed from user-dirs.dirs. A "$HOME" entry expanded while no home
// was known is an empty string, so the empty test treats it as absent.
std::optional<std::string> user_dir(const FolderEnvironment& env, const char* key, const char* fallback) {
  if (auto it = env.user_dirs.find(key); it != env.user_dirs.end() && !it->second.empty()) return it->second;
  auto home = home_of(env);
  if (!home) return std::nullopt;
  return push(*home, fallback);
}

std::optional<std::string> in_home(const FolderEnvironment& env, const char* sub) {
  auto home = home_of(env);
  if (!home) return std::nullopt;
  return push(*home, sub);
}

std::optional<std::string> with_identifier(std::optional<std::string> base, const FolderEnvironment& env) {
  if (!base) return std::nullopt;
  return push(*base, env.identifier);
}

std::optional<std::string> temp(const FolderEnvironment& env) {
  if (auto t = nonempty(env.getenv("TMPDIR"))) return t;
  return env.system_temp;
}

// Neither XDG variables nor user_dirs are consulted here; apart from the resource and temp
// folders, the answers hang off the home folder.
std::optional<std::string> macos_folder(Directory directory, const FolderEnvironment& env) {
  using D = Directory;
  switch (directory) {
    case D::Audio: return in_home(env, "Music");
    case D::Cache: return in_home(env, "Library/Caches");
    case D::Config:
    case D::Data:
    case D::LocalData: return in_home(env, "Library/Application Support");
    case D::Document: return in_home(env, "Documents");
    case D::Download: return in_home(env, "Downloads");
    case D::Picture: return in_home(env, "Pictures");
    case D::Public: return in_home(env, "Public");
    case D::Video: return in_home(env, "Movies");
    case D::Resource: return env.resource_folder;
    case D::Temp: return temp(env);
    case D::AppConfig:
    case D::AppData:
    case D::AppLocalData: return with_identifier(in_home(env, "Library/Application Support"), env);
    case D::AppCache: return with_identifier(in_home(env, "Library/Caches"), env);
    case D::AppLog: return with_identifier(in_home(env, "Library/Logs"), env);
    case D::Desktop: return in_home(env, "Desktop");
    case D::Font: return in_home(env, "Library/Fonts");
    case D::Home: return home_of(env);
    case D::Executable:
    case D::Runtime:
    case D::Template: return std::nullopt;  // none on macOS
  }
  return std::nullopt;
}

// Base folders come from environment variables through xdg_base, media and document folders from
// the parsed file through user_dir. XDG_MUSIC_DIR and its like are therefore map keys here, not
// variables that get read.
std::optional<std::string> linux_folder(Directory directory, const FolderEnvironment& env) {
  using D = Directory;
  switch (directory) {
    case D::Audio: return user_dir(env, "XDG_MUSIC_DIR", "Music");
    case D::Cache: return xdg_base(env, "XDG_CACHE_HOME", ".cache");
    case D::Config: return xdg_base(env, "XDG_CONFIG_HOME", ".config");
    case D::Data:
    case D::LocalData: return xdg_base(env, "XDG_DATA_HOME", ".local/share");
    case D::Document: return user_dir(env, "XDG_DOCUMENTS_DIR", "Documents");
    case D::Download: return user_dir(env, "XDG_DOWNLOAD_DIR", "Downloads");
    case D::Picture: return user_dir(env, "XDG_PICTURES_DIR", "Pictures");
    case D::Public: return user_dir(env, "XDG_PUBLICSHARE_DIR", "Public");
    case D::Video: return user_dir(env, "XDG_VIDEOS_DIR", "Videos");
    case D::Resource: return env.resource_folder;
    case D::Temp: return temp(env);
    case D::AppConfig: return with_identifier(xdg_base(env, "XDG_CONFIG_HOME", ".config"), env);
    case D::AppData:
    case D::AppLocalData: return with_identifier(xdg_base(env, "XDG_DATA_HOME", ".local/share"), env);
    case D::AppCache: return with_identifier(xdg_base(env, "XDG_CACHE_HOME", ".cache"), env);
    // Logs sit beneath the application's data folder: with HOME=/home/u, no XDG_DATA_HOME and the
    // identifier demo, this is /home/u/.local/share/demo/logs.
    case D::AppLog: {
      auto data = with_identifier(xdg_base(env, "XDG_DATA_HOME", ".local/share"), env);
      if (!data) return std::nullopt;
      return push(*data, "logs");
    }
    case D::Desktop: return user_dir(env, "XDG_DESKTOP_DIR", "Desktop");
    case D::Executable: {
      if (auto bin = nonempty(env.getenv("XDG_BIN_HOME")); bin && bin->front() == '/') return bin;
      return in_home(env, ".local/bin");
    }
    case D::Font: {
      auto data = xdg_base(env, "XDG_DATA_HOME", ".local/share");
      if (!data) return std::nullopt;
      return push(*data, "fonts");
    }
    case D::Home: return home_of(env);
    case D::Runtime: {
      auto run = nonempty(env.getenv("XDG_RUNTIME_DIR"));
      if (run && run->front() == '/') return run;
      return std::nullopt;
    }
    case D::Template: return user_dir(env, "XDG_TEMPLATES_DIR", "Templates");
  }
  return std::nullopt;
}

}  // namespace

std::optional<Directory> directory_from_code(std::int64_t code) {
  // The range test must precede the cast: Directory is stored in eight bits, so 257 would
  // otherwise wrap to 1 and pass for Audio.
  if (code < 1 || code > kDirectoryCount) return std::nullopt;
  return static_cast<Directory>(code);
}

Result<std::string> folder(Directory directory, const PlatformProfile& profile, const FolderEnvironment& env) {
  // Any os_name but "macos" gets the Linux table. An empty answer, such as an unset
  // resource_folder, fails below like a missing one.
  const auto out = profile.os_name == "macos" ? macos_folder(directory, env) : linux_folder(directory, env);
  if (!out || out->empty()) return fail("unknown path");
  return *out;
}

Result<std::string> resolve_directory(Directory directory, const std::optional<std::string>& path,
                                      const PlatformProfile& profile, const FolderEnvironment& env) {
  auto base = folder(directory, profile, env);
  if (!base || !path) return base;
  // resource_relative never yields a leading slash, so push cannot replace the folder here: with
  // /r as the resource folder, "../x" gives /r/_up_/x.
  if (directory == Directory::Resource) return push(std::move(*base), resource_relative(*path));
  return push(std::move(*base), *path);
}

std::map<std::string, std::string> parse_user_dirs(std::string_view text, const std::string& home) {
  std::map<std::string, std::string> out;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const auto eq = line.find('=', start);
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(start, eq - start);
    std::string value = line.substr(eq + 1);
    // The size test keeps a lone quote from serving as both opening and closing one. Text after
    // the closing quote, even a space, drops the line; other lines still count.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // rfind at position 0 tests only the start. With home /home/u, "$HOME/Music" loses its
    // five-character prefix and becomes /home/u/Music.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    else if (value.empty() || value.front() != '/') continue;  // only absolute or $HOME-relative paths count
    out[key] = value;
  }
  return out;
}

std::string resource_folder_for(std::string_view executable_path) {
  const auto slash = executable_path.rfind('/');
  const std::string_view dir = slash == std::string_view::npos ? std::string_view(".") : executable_path.substr(0, slash);
  constexpr std::string_view kBundleTail = ".app/Contents/MacOS";
  // The strict size test asks for some name before ".app". For /Apps/X.app/Contents/MacOS/exe,
  // cutting the 5 characters of "MacOS" from dir leaves /Apps/X.app/Contents/, slash included.
  if (dir.size() > kBundleTail.size() && dir.substr(dir.size() - kBundleTail.size()) == kBundleTail) {
    return std::string(dir.substr(0, dir.size() - 5)) + "Resources";  // …/Contents/Resources
  }
  return std::string(dir);
}

FolderEnvironment process_folder_environment(std::string identifier) {
  FolderEnvironment env;
  env.getenv = [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
  env.home_from_user_database = []() -> std::optional<std::string> {
    struct passwd pw {};
    struct passwd* found = nullptr;
    // pw_dir points into this buffer, so the folder is copied out before the lambda returns. A
    // user without an entry leaves found null even when the call returns 0.
    std::string buffer(16384, '\0');
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
      return std::nullopt;
    }
    return std::string(found->pw_dir);
  };
  env.identifier = std::move(identifier);
  env.resource_folder = resource_folder_for(platform::executable_path());
  // The XDG user directories, read once.
  const std::string home = [&] {
    auto h = env.getenv("HOME");
    if (h && !h->empty()) return *h;
    return env.home_from_user_database().value_or("");
  }();
  std::string config = env.getenv("XDG_CONFIG_HOME").value_or("");
  if (config.empty() || config.front() != '/') config = home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  // A missing file is no error: user_dirs stays empty and user_dir uses its fallback names under
  // home.
  if (file) {
    std::stringstream text;
    text << file.rdbuf();
    env.user_dirs = parse_user_dirs(text.str(), home);
  }
  return env;
}

}  // namespace halyx::paths
