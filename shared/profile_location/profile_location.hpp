// Where the user profile lives: the one rule for the library, which keeps
// its profile and warm-start file there, and for the porting library, which
// keeps its facts store beside the profile. Header-only, on the C library
// alone, so that each part that needs it gets its own copy with nothing to
// link.
#pragma once

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace quelldex::profile_location {

struct ProfileLocation {
    std::string file;        // empty: no location could be formed
    bool isDefault = false;  // the default location, whose folders are ours to create
};

namespace detail {

inline const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// A folder the default location is formed from: only an absolute one. A
// relative XDG_CONFIG_HOME or HOME would name another place from every
// working folder, so that a client started elsewhere found another profile
// (the XDG base-directory rule: relative values are ignored).
inline const char* absoluteFolder(const char* folder) { return folder && folder[0] == '/' ? folder : nullptr; }

}  // namespace detail

// The profile's location: $QUELLDEX_PROFILE as it stands (not the default
// location), else $XDG_CONFIG_HOME/quelldex/profile.sqlite, else
// ~/.config/quelldex/profile.sqlite, home being $HOME, else the password
// database's home of the real user. An empty or relative XDG_CONFIG_HOME or
// HOME is passed over. An empty file when no location can be formed. Throws
// std::bad_alloc.
inline ProfileLocation profileLocation() {
    if (const char* explicitPath = detail::nonEmptyEnv("QUELLDEX_PROFILE")) return {explicitPath, false};
    if (const char* config = detail::absoluteFolder(detail::nonEmptyEnv("XDG_CONFIG_HOME")))
        return {std::string(config) + "/quelldex/profile.sqlite", true};
    const char* home = detail::absoluteFolder(detail::nonEmptyEnv("HOME"));
    if (!home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? detail::absoluteFolder(user->pw_dir) : nullptr;
    }
    if (!home) return {};
    return {std::string(home) + "/.config/quelldex/profile.sqlite", true};
}

}  // namespace quelldex::profile_location
