// The image plugin: images held natively for a page, in the calling web view's resource table.
#include "halyx/plugins/builtin.hpp"
#include "halyx/plugins/command.hpp"

namespace halyx {
namespace bj = boost::json;

std::unique_ptr<Plugin> make_image_plugin() {
  // Decoding image files is not part of this application.
  auto unsupported = [](std::string name) {
    // Built once and used both as the reply and as the declared error, so the two cannot drift
    // apart. For from_path it starts "image from_path is only supported when".
    const std::string text = "image " + name + " is only supported when ICO or PNG image support is enabled in the build";
    // A raw command reads no arguments, so the page gets this text whatever it passes.
    return raw_command(name, [text](Call& call) { call.reply->resolve(bridge::Reply::err_text(text)); })
        .returns("never")
        .fails_with({text});
  };
  return std::make_unique<Plugin>(
      "image",
      CommandTable({
          command(
              "new", {"rgba", "width", "height"},
              [](const Call& call, std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) -> Outcome {
                // The pixels are moved into the resource, not copied. If the calling document has
                // been replaced, the image lands in the temporary table and goes away with it.
                auto rid = webview_resources(call)->add(
                    std::make_shared<ImageResource>(config::Image{width, height, std::move(rgba)}));
                // The add can fail, for instance on a limit, and its text reaches the page
                // unchanged.
                if (!rid) return error_text(rid.error());
                return bj::value(*rid);
              })
              .returns("number")
              .fails_with({kRandomSourceFailed, kTooManyResources, kTooManyResourceBytes}),
          command("rgba", {"rid"},
                                 [](const Call& call, std::uint32_t rid) -> Outcome {
                                   auto image = webview_resources(call)->get<ImageResource>(rid);
                                   if (!image) return error_text(invalid_resource_id(rid));
                                   // Bytes become a JSON array of numbers: one opaque red pixel is
                                   // [255,0,0,255].
                                   return bj::value_from(image->image.rgba);
                                 })
              .returns("number[]")
              .fails_with({kInvalidResourceId}),
          command("size", {"rid"},
                                 [](const Call& call, std::uint32_t rid) -> Outcome {
                                   // Reads just two numbers, so it can run at once on the routing
                                   // thread; `rgba` stays on the pool because its work grows with
                                   // the image.
                                   auto image = webview_resources(call)->get<ImageResource>(rid);
                                   if (!image) return error_text(invalid_resource_id(rid));
                                   return bj::value{{"width", image->image.width}, {"height", image->image.height}};
                                 },
                                 RunOn::Caller)
              .returns("PhysicalSize")
              .fails_with({kInvalidResourceId}),
          unsupported("from_bytes"),
          unsupported("from_path"),
      }));
}

}  // namespace halyx
