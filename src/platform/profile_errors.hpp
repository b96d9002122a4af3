// How the system's and SQLite's errors read as the profile's faults.
// Private to the platform layer, for the store (profile_store.hpp).
#pragma once

#include "platform/profile_faults.hpp"

namespace quelldex::platform {

// The profile's fault for a system error, and for an SQLite result code
// with the system error behind it.
ProfileFault faultOfErrno(int error) noexcept;
ProfileFault faultOfResult(int rc, int systemError) noexcept;

}  // namespace quelldex::platform
