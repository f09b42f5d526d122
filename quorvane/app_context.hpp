#pragma once
#include "halyx/app/builder.hpp"
#include "halyx/config/context.hpp"

namespace quorvane {

// Applies what this build compiles in beyond the context: in test and demo builds, trust in the local
// server's certificate for the web address's host (product builds have no such step).
void apply_build_settings(halyx::Builder& builder);

// The compiled-in application context: identity, the main window, security settings, package
// information and the default window icon.
halyx::Context generate_context();

}  // namespace quorvane
