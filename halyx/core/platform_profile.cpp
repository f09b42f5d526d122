/*
 * Picks the profile at compile time: Linux unless HALYX_PROFILE_MACOS is defined.
 */
#include "halyx/core/platform_profile.hpp"

namespace halyx {

const PlatformProfile& platform_profile() {
#if defined(HALYX_PROFILE_MACOS)
  return kMacosProfile;
#else
  return kLinuxProfile;
#endif
}

}  // namespace halyx
