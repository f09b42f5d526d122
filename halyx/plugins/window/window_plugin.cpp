// The window plugin: querying and controlling native windows, and the drag-region page script.
#include <boost/json/value.hpp>

#include "halyx/core/js.hpp"
#include "halyx/core/page_scripts.hpp"
#include "halyx/plugins/builtin.hpp"

namespace halyx {
namespace bj = boost::json;

namespace {

// These texts are fixed: pages match on them.
constexpr std::string_view kWindowNotFound = "window not found";

// The window a command acts on: the one named by `label`, or the calling window.
// Absent, null or "" name the calling window.
Result<std::string> target_window(const Call& call, const std::optional<std::string>& label) {
  if (!label || label->empty()) return call.window_label;
  if (!call.app.windows().contains(*label)) return fail(std::string(kWindowNotFound));
  return *label;
}

bj::value physical_size(const platform::PhysicalSize& s) { return bj::value{{"width", s.width}, {"height", s.height}}; }

class WindowPlugin final : public Plugin {
 public:
  WindowPlugin() : Plugin("window", commands()) {}

  std::optional<platform::UserScript> page_script(const PlatformProfile& p) const override {
    return platform::UserScript{
        scripts::render(scripts::source("drag_region"), {{"__TEMPLATE_os_name__", js::value(bj::string(p.os_name))}}),
        true};
  }

 private:
  static CommandTable commands() {
    return CommandTable({
        command("inner_size", {"label"}, [](const Call& call, std::optional<std::string> label) -> Outcome {
          auto window = target_window(call, label);
          if (!window) return error_text(window.error());
          auto size = call.app.main().run([&](platform::Runtime& rt) { return rt.window_inner_size(*window); });
          if (!size) return error_text(size.error());
          return physical_size(*size);
        }),
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace halyx
