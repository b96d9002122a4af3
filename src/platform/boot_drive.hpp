// The drive the system was started from, as a number: 1 for A, 2 for B,
// 3 for C. Registered paths that begin with a backslash are completed
// with its letter.
#pragma once

#include <cstdint>

namespace quelldex::platform {

std::uint32_t queryBootDrive() noexcept;

}  // namespace quelldex::platform
