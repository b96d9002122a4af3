#include "profile_access.hpp"

#include "tool_error.hpp"

#include "catalogue/registered_path.hpp"
#include "platform/profile.hpp"

#include <cstring>

namespace quelldex::tool {

using namespace quelldex::platform;

std::string requireUsableProfile() {
    const std::string path = profilePath();
    if (path.empty())
        throw ToolError(kNothingFound, "no profile location: set QUELLDEX_PROFILE or HOME, or give --profile");
    if (profileState() == ProfileState::Foreign)
        throw ToolError(kNothingFound, "'" + path + "' is not a Quelldex profile; it is left unchanged");
    return path;
}

std::optional<std::string> readValue(const char* app, const std::string& key) {
    // The first read learns the size, the second copies the bytes; a value
    // that changed between the two is simply read again.
    std::string value;
    for (;;) {
        std::size_t length = value.size();
        if (!profileQueryData(HINI_USERPROFILE, app, key.c_str(), value.data(), &length)) {
            if (profileState() == ProfileState::Foreign)
                throw ToolError(kNothingFound, "cannot read the profile '" + profilePath() + "'");
            return std::nullopt;
        }
        if (length == value.size()) return value;
        value.resize(length);
    }
}

std::vector<std::string> listKeys(const char* app) {
    std::vector<std::string> keys;
    if (!profileListKeys(HINI_USERPROFILE, app, keys))
        throw ToolError(kNothingFound, "cannot read the profile '" + profilePath() + "'");
    return keys;
}

std::vector<bool> servedKeys(const std::vector<std::string>& keys) {
    std::vector<bool> served;
    std::size_t used = 0;
    for (const std::string& key : keys) {
        // Names the list cannot carry take no room in it.
        if (key.empty() || key.find('\0') != std::string::npos) {
            served.push_back(false);
            continue;
        }
        used += key.size() + 1;
        served.push_back(used <= kKeyListSize);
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
