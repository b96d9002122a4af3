/*
 * Forms the profile's path from the environment, with the user database as the last resort, and
 * records whether its folders may be created.
 */
#include "platform/profile.hpp"
#include "platform/profile_store.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quelldex::platform {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so an empty XDG_CONFIG_HOME falls through to HOME.
    return value && *value ? value : nullptr;
}

}  // namespace

ProfileLocation profileLocation() {
    if (const char* explicitPath = nonEmptyEnv("QUELLDEX_PROFILE")) return {explicitPath, false};
    if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME"))
        return {std::string(config) + "/quelldex/profile.sqlite", true};
    const char* home = nonEmptyEnv("HOME");
    if (!home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir && *user->pw_dir ? user->pw_dir : nullptr;
    }
    // Leaves `file` empty, which profilePath() passes on as an empty string.
    if (!home) return {};
    return {std::string(home) + "/.config/quelldex/profile.sqlite", true};
}

std::string profilePath() { return profileLocation().file; }

}  // namespace quelldex::platform
