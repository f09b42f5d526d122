// The path plugin: well-known folders and path arithmetic for page script. Nothing here touches the
// file system except to read the current folder (and, at start, the user database and user-dirs).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "halyx/core/js.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/platform/backend.hpp"
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"
#include "halyx/plugins/path/folders.hpp"
#include "halyx/plugins/path/path_ops.hpp"

namespace halyx {

// A directory code argument: an integer from 1 to 23.
template <>
struct json::Decoder<paths::Directory> {
  static constexpr std::string_view page_type = "BaseDirectory";
  // Accepts JSON integers only, so 3.0, which is held as a double, fails as a wrong type. The list
  // of codes is built from kDirectoryCount, so the error text follows the range that
  // directory_from_code accepts: 24 fails with "invalid value: 24" and the list 1 to 23.
  static Result<paths::Directory> decode(const boost::json::value& v) {
    std::string codes;
    for (int i = 1; i <= paths::kDirectoryCount; ++i) codes += (i > 1 ? ", " : "") + std::to_string(i);
    // This test has to come first: the code below takes any value that is not a signed integer to
    // be an unsigned one when it words the error.
    if (!v.is_int64() && !v.is_uint64()) return fail(invalid_type(v, "a directory code"));
    // The reader keeps every integer that fits a signed 64-bit one as such; the rest are out of range.
    const auto code = v.is_int64() ? paths::directory_from_code(v.get_int64()) : std::nullopt;
    // The text names the number itself.
    if (!code) {
      const std::string number = v.is_int64() ? std::to_string(v.get_int64()) : std::to_string(v.get_uint64());
      return fail("invalid value: " + number + ", expected one of: " + codes);
    }
    return *code;
  }
};

namespace {

class PathPlugin final : public Plugin {
 public:
  // commands_of runs before env_ is constructed, since the base class is initialised first. It may
  // store the pointer in a handler but must not read members through it. The handler keeps that
  // raw pointer, so the plugin must stay at one address for as long as its commands can be called.
  PathPlugin() : Plugin("path", commands_of(this)) {}

  // Fills the two placeholders in the script source from the profile passed in, so the page's
  // separator and delimiter match that platform.
  std::optional<platform::UserScript> page_script(const PlatformProfile& p) const override {
    return platform::UserScript{scripts::render(scripts::source("path_plugin"),
                                                {{"__TEMPLATE_sep__", js::value(boost::json::string(p.path_separator))},
                                                 {"__TEMPLATE_delimiter__", js::value(boost::json::string(p.path_delimiter))}}),
                                true};
  }

 protected:
  // Must run before resolve_directory is called: until then the lookup functions in env_ are
  // empty, and calling one throws. A home or user-dirs file that cannot be found does not fail the
  // start; it shows up later, in the lookups that need it.
  Status on_initialize(Services& app, const boost::json::value&) override {
    env_ = paths::process_folder_environment(app.config().identity.identifier);
    return {};
  }

 private:
  static CommandTable commands_of(PathPlugin* self) {
    using paths::FolderEnvironment;
    // Handlers whose path function returns a Result pass it through outcome; the others wrap a
    // plain value. The texts in fails_with repeat those given to fail in the path functions, so a
    // change to one needs the other.
    return CommandTable({
        command(
            "resolve_directory", {"directory", "path"},
            [self](const Call&, paths::Directory directory, std::optional<std::string> path) -> Outcome {
              return outcome(paths::resolve_directory(directory, path, platform::profile(), self->env_));
            },
            RunOn::Caller)
            .returns("string")
            .fails_with({"unknown path"}),
        command(
            "resolve", {"paths"},
            [](const Call&, std::vector<std::string> pieces) -> Outcome {
              // getcwd reports ERANGE when the buffer is too small, so the buffer doubles from
              // 4096 bytes and the call is tried again. The size test lets 1 MiB double once more,
              // which makes 2 MiB the last attempt. Other errors, such as a current folder that
              // was deleted, end the loop at once.
              std::string cwd(4096, '\0');
              while (!getcwd(cwd.data(), cwd.size())) {
                if (errno != ERANGE || cwd.size() > (1u << 20)) {
                  return error_text(std::string("failed to read current dir: ") + std::strerror(errno));
                }
                cwd.resize(cwd.size() * 2);
              }
              // Cuts the unused zero bytes after the path. Left in, they would count as part of
              // the string, and the pieces would be appended after them.
              cwd.resize(std::strlen(cwd.c_str()));
              return boost::json::value(paths::resolve(cwd, pieces));
            })
            .returns("string")
            .fails_with({"failed to read current dir: <reason>"}),
        command("normalize", {"path"},
                             [](const Call&, std::string p) -> Outcome { return boost::json::value(paths::normalize(p)); },
                             RunOn::Caller)
            .returns("string"),
        command("join", {"paths"},
                                          [](const Call&, std::vector<std::string> p) -> Outcome {
                                            return boost::json::value(paths::join(p));
                                          })
            .returns("string"),
        command("dirname", {"path"},
                             [](const Call&, std::string p) -> Outcome { return outcome(paths::dirname(p)); },
                             RunOn::Caller)
            .returns("string")
            .fails_with({"path does not have a parent"}),
        command("extname", {"path"},
                             [](const Call&, std::string p) -> Outcome { return outcome(paths::extname(p)); },
                             RunOn::Caller)
            .returns("string")
            .fails_with({"path does not have an extension"}),
        command(
            "basename", {"path", "ext"},
            [](const Call&, std::string p, std::optional<std::string> ext) -> Outcome {
              // A null pointer means no suffix was given. The pointer refers to this handler's own
              // ext parameter, which lives until basename has returned its copy.
              return outcome(paths::basename(p, ext ? &*ext : nullptr));
            },
            RunOn::Caller)
            .returns("string")
            .fails_with({"path does not have a basename"}),
        command("is_absolute", {"path"},
                             [](const Call&, std::string p) -> Outcome {
                               return boost::json::value(paths::is_absolute(p));
                             },
                             RunOn::Caller)
            .returns("boolean"),
    });
  }

  // Filled once by on_initialize; the resolve_directory handler only reads it.
  paths::FolderEnvironment env_;
};

}  // namespace

std::unique_ptr<Plugin> make_path_plugin() { return std::make_unique<PathPlugin>(); }

}  // namespace halyx
