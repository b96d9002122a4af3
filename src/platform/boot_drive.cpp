#include "platform/boot_drive.hpp"

namespace quelldex::platform {

// This host has no drive letters; the system drive is C, as on most
// machines the registrations were written for. A completed path "C:\..."
// is then an ordinary file name relative to the working folder.
std::uint32_t queryBootDrive() noexcept { return 3; }

}  // namespace quelldex::platform
