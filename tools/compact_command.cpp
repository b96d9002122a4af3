// compact: every registration under a compact key, so that the library's
// fixed key list serves as many fonts as it can hold.
#include "commands.hpp"

#include "checked_output.hpp"
#include "compact_keys.hpp"
#include "printable.hpp"
#include "profile_access.hpp"

#include <algorithm>
#include <iostream>

namespace quelldex::tool {

namespace {

using maintenance::HINI_USERPROFILE;

std::size_t servedCount(const std::vector<std::string>& keys) {
    const std::vector<bool> served = maintenance::servedKeys(keys);
    return static_cast<std::size_t>(std::count(served.begin(), served.end(), true));
}

}  // namespace

ExitStatus compactCommand() {
    const std::string profile = requireUsableProfile();
    if (maintenance::profileState() == maintenance::ProfileState::Missing) {
        std::cerr << "quelldex: no fonts registered in '" << printable(profile) << "'\n";
        return kNothingFound;
    }
    maintenance::ProfileWriteTransaction transaction;
    if (!transaction.begun()) throw writeError();

    struct Moved {
        std::string value;
        std::optional<std::string> record;
    };
    const std::vector<std::string> keys = listKeys(kFontsApp);
    std::vector<Moved> moved;
    for (const std::string& key : keys) {
        // A key no call can name (empty, or holding a NUL) takes no room in
        // the key list and stays where it is.
        if (key.empty() || key.find('\0') != std::string::npos) continue;
        moved.push_back({readValue(kFontsApp, key).value_or(""), readValue(kCacheApp, key)});
    }
    if (moved.empty()) {
        std::cerr << "quelldex: no fonts registered in '" << printable(profile) << "'\n";
        return kNothingFound;
    }

    // Every old key goes first, then each registration is written anew in
    // its old order (new rows enumerate last, in the order written), with
    // its cache record under its new key: no font must be read again.
    for (const std::string& key : keys) {
        if (key.empty() || key.find('\0') != std::string::npos) continue;
        if (!maintenance::removeRegistration(key)) throw writeError();
    }
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const std::string key = compactKey(i);
        if (!maintenance::profileWriteData(HINI_USERPROFILE, kFontsApp, key.c_str(), moved[i].value.data(),
                                        moved[i].value.size()))
            throw writeError();
        if (moved[i].record) {
            if (!maintenance::profileWriteData(HINI_USERPROFILE, kCacheApp, key.c_str(), moved[i].record->data(),
                                            moved[i].record->size()))
                throw writeError();
        } else {
            // A record left by a font once registered under this key would
            // describe another file.
            maintenance::profileDeleteKey(HINI_USERPROFILE, kCacheApp, key.c_str());
        }
    }
    const std::size_t after = servedCount(listKeys(kFontsApp));
    if (!transaction.commit()) throw writeError();
    noteCommitted("the compact keys are committed");
    std::cout << "gave " << moved.size() << " registration" << (moved.size() == 1 ? "" : "s")
              << " compact keys; the library served " << servedCount(keys) << " before and serves " << after
              << " now\n";
    return kDone;
}

}  // namespace quelldex::tool
