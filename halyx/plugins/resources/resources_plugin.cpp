// The resources plugin: releasing native objects held for pages.
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {

std::unique_ptr<Plugin> make_resources_plugin() {
  return std::make_unique<Plugin>(
      "resources",
      CommandTable({command(
          "close", {"rid"},
          [](const Call& call, std::uint32_t rid) -> Outcome {
            // The web view's table, then its window's, then the application's; one lock at a time.
            if (webview_resources(call)->remove(rid)) return boost::json::value(nullptr);
            if (auto window = call.app.windows().window_resources(call.window_label); window && window->remove(rid)) {
              return boost::json::value(nullptr);
            }
            if (call.app.app_resources().remove(rid)) return boost::json::value(nullptr);
            return error_text(invalid_resource_id(rid));
          },
          RunOn::Caller)
          .returns("null")
          .fails_with({kInvalidResourceId})}));
}

}  // namespace halyx
