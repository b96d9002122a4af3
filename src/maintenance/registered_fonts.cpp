// The registrations as a start-up reads them, for the tool; see
// maintenance.hpp.
#include "maintenance/maintenance.hpp"

#include "catalogue/name_cache.hpp"
#include "catalogue/registered_path.hpp"
#include "catalogue/registrations.hpp"

#include <cstring>

namespace quelldex::maintenance {

const char* const kFontsApp = catalogue::kFontsApp;
const std::size_t kKeyListSize = catalogue::kKeyListSize;
const std::size_t kLongestServedPath = catalogue::kLongestServedPath;
const char* const kCacheApp = catalogue::kCacheApp;

bool readValue(const char* app, const std::string& key, std::optional<std::string>& value) {
    // The first read learns the size, the second copies the bytes; a value
    // that changed between the two is simply read again.
    std::string bytes;
    for (;;) {
        std::size_t length = bytes.size();
        if (!platform::profileQueryData(HINI_USERPROFILE, app, key.c_str(), bytes.data(), &length)) {
            const ProfileState state = profileState();
            value.reset();
            return state != ProfileState::Foreign && state != ProfileState::Unusable;
        }
        if (length == bytes.size()) {
            value = std::move(bytes);
            return true;
        }
        bytes.resize(length);
    }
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

bool readRegistrations(std::vector<Registration>& registrations) {
    registrations.clear();
    ProfileSession session;  // one connection for all the reads
    std::vector<std::string> keys;
    if (!profileListKeys(HINI_USERPROFILE, kFontsApp, keys)) return false;
    const std::vector<bool> served = servedKeys(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::optional<std::string> path;
        if (!readValue(kFontsApp, keys[i], path)) return false;
        std::string value = path.value_or("");
        value.resize(std::strlen(value.c_str()));
        registrations.push_back({keys[i], std::move(value), served[i]});
    }
    return true;
}

std::string registeredFile(const std::string& value) {
    // A start-up reads a value into a fixed buffer, up to its first NUL.
    char cut[catalogue::kRegisteredValueSize];
    std::strncpy(cut, value.c_str(), sizeof cut - 1);
    cut[sizeof cut - 1] = '\0';
    char path[catalogue::kCompletedPathSize];
    catalogue::completeRegisteredPath(cut, path);
    catalogue::mapMetricsToOutline(path);
    return path;
}

bool writeRegistration(const std::string& key, const std::string& path, const Font& font) noexcept {
    return profileWriteData(HINI_USERPROFILE, kFontsApp, key.c_str(), path.data(), path.size()) &&
           profileWriteData(HINI_USERPROFILE, kCacheApp, key.c_str(), font.record.data(), font.record.size());
}

bool removeRegistration(const std::string& key) noexcept {
    if (!profileDeleteKey(HINI_USERPROFILE, kFontsApp, key.c_str())) return false;
    profileDeleteKey(HINI_USERPROFILE, kCacheApp, key.c_str());
    return true;
}

}  // namespace quelldex::maintenance
