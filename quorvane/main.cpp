// Quorvane: the product's web application in a native window.
#include "halyx/app/builder.hpp"
#include "quorvane/app_context.hpp"

int main(int argc, char** argv) {
  halyx::Builder builder;
  builder.setup([](halyx::Services&) -> halyx::Status { return {}; });
  quorvane::apply_build_settings(builder);
  builder.run(quorvane::generate_context, argc, argv);
}
