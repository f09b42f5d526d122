/*
 * Builds the fixed configuration the application starts with: identity, one main window, web
 * address, access table, package data and default icon. The values are compiled in, and those that
 * need parsing or checking throw std::runtime_error when they fail, so the caller gets a complete
 * context or none. Build-dependent settings are applied separately, on the builder.
 */
#include "quorvane/app_context.hpp"

#include <stdexcept>

#include "quorvane/build_config.hpp"

extern const unsigned char quorvane_default_icon[];
extern const std::size_t quorvane_default_icon_size;
#ifdef QUORVANE_TRUST_TEST_CERTIFICATE
// Declared only under the macro, so other builds need no definition of these symbols to link.
extern const unsigned char quorvane_test_certificate[];
extern const std::size_t quorvane_test_certificate_size;
#endif

namespace quorvane {

// Without the macro the body is empty and builder goes unused, hence the attribute.
void apply_build_settings([[maybe_unused]] halyx::Builder& builder) {
#ifdef QUORVANE_TRUST_TEST_CERTIFICATE
  // Test and demo builds only: the local server's certificate, trusted for its host alone.
  builder.trust_test_certificate(
      std::string(reinterpret_cast<const char*>(quorvane_test_certificate), quorvane_test_certificate_size),
      kWebAddressHost);
#endif
}

halyx::Context generate_context() {
  using namespace halyx::config;
  halyx::Context ctx;
  AppConfig& c = ctx.config;

  c.identity.product_name = "Quorvane";
  c.identity.version = "0.1.0";
  c.identity.identifier = "com.quorvane.macos";

  WindowConfig main;
  // The grant below names this label in its windows list, so the two must change together, or the
  // window loses its permissions.
  main.label = "main";
  main.create = true;
  main.url = WebviewUrl::parse("index.html");
  main.title = "Quorvane";
  main.width = 1400;
  main.height = 900;
  main.min_width = 1100;
  main.min_height = 700;
  main.center = true;
  c.windows.push_back(std::move(main));

  // The development and production addresses are the same: the product's web address.
  c.build.dev_web_address = kWebAddress;
  c.build.web_address = kWebAddress;

  c.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};

  // The application's one grant: everything "core:default" allows, to local pages in the window main.
  halyx::acl::Capability grant;
  grant.identifier = "main-capability";
  grant.context.kind = halyx::acl::ExecutionContext::Kind::Local;
  grant.windows = {"main"};
  grant.permissions = {"core:default"};
  // Resolves the permission names against the core catalogue. An error here stops start-up instead
  // of leaving a context without its access table.
  auto table = halyx::acl::build_access_table(halyx::acl::core_catalogue(), {grant});
  if (!table) throw std::runtime_error("invalid command access table: " + table.error());
  ctx.access_table = std::move(*table);

  auto version = SemVer::parse("0.1.0");
  if (!version) throw std::runtime_error("invalid package version: " + version.error());
  ctx.package_info = PackageInfo{"Quorvane", *version, "you", "A Halyx App", "app"};

  // Four bytes per pixel makes 32 * 32 * 4 = 4096 bytes. The size must agree with the dimensions
  // given to Image below, which are written out by hand.
  if (quorvane_default_icon_size != 32 * 32 * 4) throw std::runtime_error("the default window icon must be 32x32 RGBA");
  // The pointer pair copies the bytes into the image, so the context owns its pixels.
  ctx.default_window_icon = Image{32, 32, {quorvane_default_icon, quorvane_default_icon + quorvane_default_icon_size}};
  return ctx;
}

}  // namespace quorvane
