#pragma once
#include "halyx/app/context.hpp"

namespace quorvane {

// The compiled-in application context: identity, the main window, security settings, package
// information and the default window icon.
halyx::Context generate_context();

}  // namespace quorvane
