// The registrations as a start-up reads them, for the tool; see
// maintenance.hpp.
#include "maintenance/maintenance.hpp"

#include "catalogue/name_cache.hpp"
#include "catalogue/registered_path.hpp"
#include "catalogue/registrations.hpp"
#include "platform/profile.hpp"

#include <cstring>

namespace quelldex::maintenance {

const char* const kFontsApp = catalogue::kFontsApp;
const std::size_t kKeyListSize = catalogue::kKeyListSize;
const std::size_t kLongestServedPath = catalogue::kLongestServedPath;
const char* const kCacheApp = catalogue::kCacheApp;

std::vector<bool> servedKeys(const std::vector<StoredKey>& keys) {
    std::vector<bool> served;
    std::size_t used = 0;
    for (const StoredKey& key : keys) {
        const std::size_t room = platform::keyListRoom(key.name);
        used += room;
        served.push_back(key.text && room > 0 && used <= kKeyListSize);
    }
    return served;
}

// The value of a stored key; a value on a damaged page reads as none, as a
// start-up reads it: the rest of the profile is still served.
bool readServedValue(const char* app, const StoredKey& key, std::optional<std::string>& value) {
    return profileReadStoredValue(HINI_USERPROFILE, app, key, value) || profileLastFault() == ProfileFault::Damaged;
}

bool readValue(const char* app, const std::string& key, std::optional<std::string>& value) {
    return readServedValue(app, StoredKey{key, true}, value);
}

bool readRegistrations(std::vector<Registration>& registrations) {
    registrations.clear();
    ProfileSession session;  // one connection for all the reads
    std::vector<StoredKey> keys;
    if (!profileListStoredKeys(HINI_USERPROFILE, kFontsApp, keys)) return false;
    const std::vector<bool> served = servedKeys(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::optional<std::string> stored;
        if (!readServedValue(kFontsApp, keys[i], stored)) return false;
        std::string value = stored.value_or("");
        Unserved unserved = Unserved::No;
        if (!keys[i].text) unserved = Unserved::DataKey;
        else if (!served[i]) unserved = Unserved::PastKeyList;
        else if (catalogue::registeredValueIsCut(value.data(), value.size()) ||
                 registeredFile(value).size() > kLongestServedPath)
            unserved = Unserved::LongPath;
        value.resize(std::strlen(value.c_str()));
        registrations.push_back({keys[i].name, std::move(value), unserved, !keys[i].text});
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

bool removeRegistration(const StoredKey& key) noexcept {
    if (!profileDeleteStoredKey(HINI_USERPROFILE, kFontsApp, key)) return false;
    profileDeleteStoredKey(HINI_USERPROFILE, kCacheApp, key);
    return true;
}

}  // namespace quelldex::maintenance
