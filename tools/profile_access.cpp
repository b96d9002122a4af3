#include "profile_access.hpp"

#include "tool_error.hpp"

#include "catalogue/registered_path.hpp"
#include "platform/profile_maintenance.hpp"

#include <cstring>

namespace quelldex::tool {

using namespace quelldex::platform;

std::string describeFault(ProfileFault fault) {
    switch (fault) {
        case ProfileFault::Locked: return "locked by another process";
        case ProfileFault::NoPermission:
            return "no permission (to the file, its folder, or the journal or log a writer left beside it)";
        case ProfileFault::Damaged: return "the database is damaged";
        case ProfileFault::NoSpace: return "no space left on the device";
        case ProfileFault::DanglingLink: return "it is a symbolic link to a file that does not exist";
        case ProfileFault::NotAProfile: return "not a Quelldex profile";
        case ProfileFault::InputOutput: return "an input/output error";
        case ProfileFault::NoMemory: return "out of memory";
        case ProfileFault::None:
        case ProfileFault::Other: break;
    }
    return "SQLite gave no reason";
}

namespace {

ToolError profileError(const char* doing) {
    return ToolError(kNothingFound, std::string(doing) + " the profile '" + profilePath() +
                                        "': " + describeFault(profileLastFault()));
}

}  // namespace

ToolError readError() { return profileError("cannot read"); }
ToolError writeError() { return profileError("cannot write"); }

std::string requireUsableProfile() {
    const std::string path = profilePath();
    if (path.empty())
        throw ToolError(kNothingFound, "no profile location: set QUELLDEX_PROFILE or HOME, or give --profile");
    switch (profileState()) {
        case ProfileState::Foreign:
            throw ToolError(kNothingFound, "'" + path + "' is not a Quelldex profile; it is left unchanged");
        case ProfileState::Unusable: throw readError();
        case ProfileState::Missing:
        case ProfileState::Ours: break;
    }
    return path;
}

std::optional<std::string> readValue(const char* app, const std::string& key) {
    // The first read learns the size, the second copies the bytes; a value
    // that changed between the two is simply read again.
    std::string value;
    for (;;) {
        std::size_t length = value.size();
        if (!profileQueryData(HINI_USERPROFILE, app, key.c_str(), value.data(), &length)) {
            const ProfileState state = profileState();
            if (state == ProfileState::Foreign || state == ProfileState::Unusable) throw readError();
            return std::nullopt;
        }
        if (length == value.size()) return value;
        value.resize(length);
    }
}

std::vector<std::string> listKeys(const char* app) {
    std::vector<std::string> keys;
    if (!profileListKeys(HINI_USERPROFILE, app, keys)) throw readError();
    return keys;
}

std::vector<bool> servedKeys(const std::vector<std::string>& keys) {
    std::vector<bool> served;
    std::size_t used = 0;
    for (const std::string& key : keys) {
        const std::size_t room = catalogue::keyListRoom(key);
        used += room;
        served.push_back(room > 0 && used <= kKeyListSize);
    }
    return served;
}

std::vector<Registration> registrations() {
    ProfileSession session;  // one connection for all the reads
    const std::vector<std::string> keys = listKeys(kFontsApp);
    const std::vector<bool> served = servedKeys(keys);
    std::vector<Registration> result;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string path = readValue(kFontsApp, keys[i]).value_or("");
        path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
        result.push_back({keys[i], path, served[i]});
    }
    return result;
}

std::string openedPath(const std::string& value) {
    // The library reads a value into a fixed buffer, up to its first NUL.
    char cut[catalogue::kRegisteredValueSize];
    std::strncpy(cut, value.c_str(), sizeof cut - 1);
    cut[sizeof cut - 1] = '\0';
    char path[catalogue::kCompletedPathSize];
    catalogue::completeRegisteredPath(cut, path);
    catalogue::mapMetricsToOutline(path);
    return path;
}

}  // namespace quelldex::tool
