/*
 * Rewrites registered values as text alone: one function fills a caller's buffer, the other edits
 * a path in place without changing its length.
 */
#include "catalogue/registered_path.hpp"

#include "platform/boot_drive.hpp"

#include <cstring>
#include <strings.h>

namespace quelldex::catalogue {

void completeRegisteredPath(const char* value, char path[kCompletedPathSize]) noexcept {
    const std::size_t length = strnlen(value, kRegisteredValueSize - 1);
    char* at = path;
    if (value[0] == '\\') {
        *at++ = static_cast<char>(64 + platform::queryBootDrive());
        *at++ = ':';
    }
    // At most 2 + 259 characters go in before the NUL, which exactly fills the 262 bytes of path.
    std::memcpy(at, value, length);
    at[length] = '\0';
}

void mapMetricsToOutline(char* path) noexcept {
    const std::size_t length = std::strlen(path);
    if (length >= 4 && strcasecmp(path + length - 4, ".OFM") == 0) {
        path[length - 3] = 'P';
        path[length - 1] = 'B';
    }
}

}  // namespace quelldex::catalogue
