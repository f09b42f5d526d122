// The app plugin: the application's identity, showing and hiding it, its appearance, its Dock (task
// bar) presence and the web view's data stores.
#include <array>
#include <future>

#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {
namespace bj = boost::json;

namespace {

// The package kind marker. A packaging step may overwrite these 27 bytes in the executable file, so
// the text is read at run time through a volatile object, never folded in by the compiler.
[[gnu::used]] volatile const char kBundleTypeMarker[28] = "__HALYX_BUNDLE_TYPE_VAR_UNK";

// A theme name argument: "dark" in any case is dark, any other text light; null follows the system.
struct ThemeArg {
  config::Theme theme;
};

}  // namespace

// The specialization has to be visible before make_app_plugin, where set_app_theme takes a
// ThemeArg and so needs this decoder. It sits outside the unnamed namespace because a template can
// only be specialized from a namespace that encloses it.
template <>
struct json::Decoder<ThemeArg> {
  static constexpr std::string_view page_type = "Theme";
  static Result<ThemeArg> decode(const boost::json::value& v) {
    // Null is not a string, so it is refused here as well; the command accepts null through its
    // std::optional parameter, not through this decoder.
    if (!v.is_string()) return fail(invalid_type(v, "a theme name"));
    return ThemeArg{config::parse_theme(v.get_string())};
  }
};

// Works on any text, apart from the marker in the executable, so each kind can be tried without a
// packaged build. The kind is the last three letters: a marker ending in DEB gives "deb".
std::string bundle_type_from_marker(std::string_view marker) {
  constexpr std::string_view kPrefix = "__HALYX_BUNDLE_TYPE_VAR_";
  // The prefix is 24 characters, so a length of exactly 27 leaves three for the kind. The length
  // is tested first, and a shorter text never reaches the substr below.
  if (marker.size() == 27 && marker.substr(0, kPrefix.size()) == kPrefix) {
    const std::string_view kind = marker.substr(kPrefix.size());
    if (kind == "DEB") return "deb";
    if (kind == "RPM") return "rpm";
    if (kind == "APP") return "appimage";
    if (kind == "MSI") return "msi";
    if (kind == "NSS") return "nsis";
  }
  // Reached by the unpatched marker, whose kind is UNK, and by a wrong length, prefix or unknown
  // kind.
  return "app";
}

std::string bundle_type() {
  // One less than the marker's 28 bytes: the terminating null stays out, since a 28-character view
  // would fail the length test and always give "app".
  char marker[27];
  // Copied one element at a time because each volatile read must really happen, and memcpy or a
  // string_view cannot take a volatile array.
  for (std::size_t i = 0; i < sizeof marker; ++i) marker[i] = kBundleTypeMarker[i];
  return bundle_type_from_marker(std::string_view(marker, sizeof marker));
}

std::unique_ptr<Plugin> make_app_plugin() {
  return std::make_unique<Plugin>(
      "app",
      CommandTable({
          command("name", [](const Call& c) -> Outcome { return bj::value(c.app.context().package_info.name); },
                  RunOn::Caller)
              .returns("string"),
          command("version",
                  [](const Call& c) -> Outcome { return bj::value(c.app.context().package_info.version.to_string()); },
                  RunOn::Caller)
              .returns("string"),
          command("identifier", [](const Call& c) -> Outcome { return bj::value(c.app.config().identity.identifier); },
                  RunOn::Caller)
              .returns("string"),
          command("halyx_version", [](const Call&) -> Outcome { return bj::value(HALYX_VERSION); }, RunOn::Caller)
              .returns("string"),
          command("bundle_type", [](const Call&) -> Outcome { return bj::value(bundle_type()); }, RunOn::Caller)
              .returns("BundleType"),
          command("supports_multiple_windows", [](const Call&) -> Outcome { return bj::value(true); }, RunOn::Caller)
              .returns("boolean"),
          // These wait until the main thread has applied them.
          command("app_show",
                  [](const Call& call) -> Outcome {
                    return outcome(call.app.main().run([](platform::Runtime& rt) { rt.set_application_visible(true); }));
                  })
              .returns("null"),
          command("app_hide",
                  [](const Call& call) -> Outcome {
                    return outcome(call.app.main().run([](platform::Runtime& rt) { rt.set_application_visible(false); }));
                  })
              .returns("null"),
          command("set_app_theme", {"theme"},
                  [](const Call& call, std::optional<ThemeArg> theme) -> Outcome {
                    // No theme becomes nullopt, which set_application_theme takes as following the
                    // system.
                    const auto chosen = theme ? std::optional<config::Theme>(theme->theme) : std::nullopt;
                    return outcome(call.app.main().run([chosen](platform::Runtime& rt) { rt.set_application_theme(chosen); }));
                  })
              .returns("null"),
          command("set_dock_visibility", {"visible"},
                  [](const Call& call, bool visible) -> Outcome {
                    return outcome(call.app.main().run([visible](platform::Runtime& rt) { rt.set_dock_visible(visible); }));
                  })
              .returns("null"),
          command("default_window_icon",
                  [](const Call& call) -> Outcome {
                    const config::Image& icon = call.app.context().default_window_icon;
                    // An icon without pixels is answered with null, and no resource is registered
                    // for it.
                    if (icon.rgba.empty()) return bj::value(nullptr);
                    // A fresh copy each time: closing one id leaves the others.
                    auto rid = webview_resources(call)->add(std::make_shared<ImageResource>(icon));
                    if (!rid) return error_text(rid.error());
                    return bj::value(*rid);
                  })
              .returns("number | null")
              .fails_with({kRandomSourceFailed, kTooManyResources, kTooManyResourceBytes}),
          command("fetch_data_store_identifiers",
                  [](const Call& call) -> Outcome {
                    auto ids = call.app.main().run([](platform::Runtime& rt) { return rt.data_store_identifiers(); });
                    if (!ids) return error_text(ids.error());
                    bj::array out;
                    // Each identifier becomes an array of 16 numbers, so two stores give two inner
                    // arrays and no stores an empty outer one.
                    for (const auto& id : *ids) {
                      bj::array bytes;
                      for (auto b : id) bytes.push_back(b);
                      out.push_back(std::move(bytes));
                    }
                    return bj::value(std::move(out));
                  })
              .returns("DataStoreId[]"),
          command("remove_data_store", {"uuid"},
                  [](const Call& call, std::array<std::uint8_t, 16> uuid) -> Outcome {
                    // Waits for the system to finish before answering.
                    auto done = std::make_shared<std::promise<Status>>();
                    auto future = done->get_future();
                    // Capturing uuid and done by reference relies on run() not returning while the
                    // task could still run.
                    auto queued = call.app.main().run([&](platform::Runtime& rt) {
                      // The callback holds its own reference to the promise, as the deletion may
                      // finish after this task has returned.
                      rt.remove_data_store(uuid, [done](Status st) { done->set_value(std::move(st)); });
                    });
                    // Must come before the wait: if the task never ran, nothing would fulfil the
                    // promise and get() would block forever.
                    if (!queued) return error_text(queued.error());
                    // Blocks until the callback has run on the main thread, so this handler must
                    // run on another thread; on the main thread it would hold up the very callback
                    // it waits for.
                    return outcome(future.get());
                  })
              .returns("null")
              .fails_with({"runtime error: failed to remove data store"}),
      }));
}

}  // namespace halyx
