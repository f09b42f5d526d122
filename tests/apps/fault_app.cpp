// The real start-up sequence with one step made to fail, chosen by the first argument. Used by the
// end-to-end tests of the start-up failure reports; it is never part of the product.
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "halyx/app/builder.hpp"
#include "quorvane/app_context.hpp"

namespace {

class FailingPlugin : public halyx::Plugin {
 public:
  FailingPlugin() : Plugin("failing") {}

 protected:
  halyx::Status on_initialize(halyx::Services&, const boost::json::value&) override {
    return halyx::fail("the database is locked");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::string fault = argc > 1 ? argv[1] : "";
  halyx::Builder builder;
  quorvane::apply_build_settings(builder);
  halyx::ContextFactory context = quorvane::generate_context;

  if (fault == "context-thread") {
    builder.context_stack_size(std::size_t{1} << 46);  // no system can map that stack
  } else if (fault == "context-build") {
    context = []() -> halyx::Context { throw std::runtime_error("the icon data is corrupt"); };
  } else if (fault == "plugin-init") {
    builder.plugin(std::make_unique<FailingPlugin>());
  } else if (fault == "setup-window") {
    context = [] {
      auto ctx = quorvane::generate_context();
      ctx.config.windows[0].label = "main window";
      return ctx;
    };
  } else if (fault == "setup-hook") {
    builder.setup([](halyx::Services&) -> halyx::Status { return halyx::fail("no account"); });
  } else {
    std::cerr << "usage: halyx_fault_app context-thread|context-build|plugin-init|setup-window|setup-hook\n";
    return 2;
  }
  builder.run(context, argc, argv);
}
