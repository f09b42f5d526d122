// Quorvane: the product's web application in a native window.
#include "halyx/app/builder.hpp"
#include "quorvane/app_context.hpp"
#ifdef QUORVANE_DEVELOPMENT_BUILD
#include <cstdio>
#include <cstdlib>
#include <span>

#include "quorvane/dev_options.hpp"
#endif

int main(int argc, char** argv) {
#ifdef QUORVANE_DEVELOPMENT_BUILD
  // A development build's run may load a web developer's own server and open the web inspector. A
  // product build reads no argument and no variable: everything is compiled in.
  const std::span<const char* const> args(const_cast<const char* const*>(argv) + (argc > 0 ? 1 : 0),
                                          argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
  auto options = quorvane::read_dev_options(args, [](const char* name) { return std::getenv(name); });
  if (!options) {
    std::fprintf(stderr, "quorvane: %s\n", options.error().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(quorvane::dev_options_usage(argc > 0 ? argv[0] : "quorvane").c_str(), stdout);
    return 0;
  }
#endif
  halyx::Builder builder;
  builder.setup([](halyx::Services&) -> halyx::Status { return {}; });
  quorvane::apply_build_settings(builder);
#ifdef QUORVANE_DEVELOPMENT_BUILD
  if (options->inspector) builder.developer_tools(options->open_inspector, options->remote_inspector_port);
  builder.run(
      [address = options->address] {
        halyx::Context context = quorvane::generate_context();
        // The run's own address: loaded by the main window and local for the access table.
        if (address) context.config.build.web_address = context.config.build.dev_web_address = *address;
        return context;
      },
      argc, argv);
#else
  builder.run(quorvane::generate_context, argc, argv);
#endif
}
