// The path plugin: well-known folders and path arithmetic for page script. Nothing here touches the
// file system except to read the current folder (and, at start, the user database and user-dirs).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "halyx/bridge/scripts.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"
#include "halyx/plugins/path/folders.hpp"
#include "halyx/plugins/path/path_ops.hpp"

namespace halyx {

// A directory code: an integer from 1 to 23.
struct DirectoryCode {
  std::uint32_t value;
};

template <>
struct json::Decoder<DirectoryCode> {
  static Result<DirectoryCode> decode(const boost::json::value& v) {
    std::string codes;
    for (int i = 1; i <= 23; ++i) codes += (i > 1 ? ", " : "") + std::to_string(i);
    if (!v.is_int64() && !v.is_uint64()) return fail(invalid_type(v, "a directory code"));
    const bool in_range = v.is_int64() ? (v.get_int64() >= 1 && v.get_int64() <= 23) : v.get_uint64() <= 23;
    if (!in_range) return fail("invalid value: " + describe(v) + ", expected one of: " + codes);
    return DirectoryCode{static_cast<std::uint32_t>(v.is_int64() ? v.get_int64() : static_cast<std::int64_t>(v.get_uint64()))};
  }
};

namespace {

boost::json::value text(std::string s) { return boost::json::value(s); }

Outcome from(Result<std::string> r) {
  if (!r) return error_text(r.error());
  return text(std::move(*r));
}

class PathPlugin final : public Plugin {
 public:
  PathPlugin() : Plugin("path", commands_of(this)) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile& p) const override {
    return platform::UserScript{bridge::render(bridge::script_source("path_plugin"),
                                               {{"__TEMPLATE_sep__", bridge::js_string(p.path_separator)},
                                                {"__TEMPLATE_delimiter__", bridge::js_string(p.path_delimiter)}}),
                                true};
  }

 protected:
  Status on_initialize(const AppHandle& app, const boost::json::value&) override {
    env_ = paths::process_folder_environment(app.config().identity.identifier);
    return {};
  }

 private:
  static CommandTable commands_of(PathPlugin* self) {
    using paths::FolderEnvironment;
    return CommandTable({
        command<DirectoryCode, std::optional<std::string>>(
            "resolve_directory", {"directory", "path"},
            [self](const Call&, DirectoryCode code, std::optional<std::string> path) -> Outcome {
              return from(paths::resolve_directory(code.value, path, platform_profile(), self->env_));
            },
            RunOn::Caller),
        command<std::vector<std::string>>(
            "resolve", {"paths"},
            [](const Call&, std::vector<std::string> pieces) -> Outcome {
              std::string cwd(4096, '\0');
              while (!getcwd(cwd.data(), cwd.size())) {
                if (errno != ERANGE || cwd.size() > (1u << 20)) {
                  return error_text(std::string("failed to read current dir: ") + std::strerror(errno));
                }
                cwd.resize(cwd.size() * 2);
              }
              cwd.resize(std::strlen(cwd.c_str()));
              return text(paths::resolve(cwd, pieces));
            }),
        command<std::string>("normalize", {"path"},
                             [](const Call&, std::string p) -> Outcome { return text(paths::normalize(p)); },
                             RunOn::Caller),
        command<std::vector<std::string>>("join", {"paths"},
                                          [](const Call&, std::vector<std::string> p) -> Outcome {
                                            return text(paths::join(p));
                                          }),
        command<std::string>("dirname", {"path"},
                             [](const Call&, std::string p) -> Outcome { return from(paths::dirname(p)); },
                             RunOn::Caller),
        command<std::string>("extname", {"path"},
                             [](const Call&, std::string p) -> Outcome { return from(paths::extname(p)); },
                             RunOn::Caller),
        command<std::string, std::optional<std::string>>(
            "basename", {"path", "ext"},
            [](const Call&, std::string p, std::optional<std::string> ext) -> Outcome {
              return from(paths::basename(p, ext ? &*ext : nullptr));
            },
            RunOn::Caller),
        command<std::string>("is_absolute", {"path"},
                             [](const Call&, std::string p) -> Outcome {
                               return boost::json::value(paths::is_absolute(p));
                             },
                             RunOn::Caller),
    });
  }

  paths::FolderEnvironment env_;
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PathPlugin>(); }

}  // namespace halyx
