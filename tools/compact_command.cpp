// compact: every registration under a compact key, so that the library's
// fixed key list serves as many fonts as it can hold.
#include "commands.hpp"

#include "compact_keys.hpp"
#include "output/checked_output.hpp"
#include "output/printable.hpp"
#include "profile_access.hpp"

#include <algorithm>
#include <iostream>

namespace quelldex::tool {

namespace {

using maintenance::HINI_USERPROFILE;

// How many registrations the next start-up serves, as `fonts` counts them.
std::size_t servedCount() {
    const std::vector<Registration> all = registrations();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](const Registration& font) { return font.served(); }));
}

}  // namespace

ExitStatus compactCommand() {
    const std::string profile = requireWritableProfile();
    if (maintenance::profileState() == maintenance::ProfileState::Missing) {
        printError(noFontsRegistered());
        return kNothingFound;
    }
    maintenance::ProfileWriteTransaction transaction;
    if (!transaction.begun()) throw writeError();

    struct Moved {
        std::string value;
        std::optional<std::string> record;
    };
    // Keys another tool stored as data, which no lookup names, get compact
    // text keys too: then the library serves them.
    const std::vector<StoredKey> keys = storedKeys(kFontsApp);
    // A key the key list cannot hold (empty, or holding a NUL) takes no
    // room in it and stays where it is.
    const auto listable = [](const StoredKey& key) { return maintenance::keyListRoom(key.name) > 0; };
    const std::size_t before = servedCount();
    std::vector<Moved> moved;
    for (const StoredKey& key : keys) {
        if (!listable(key)) continue;
        moved.push_back({readStoredValue(kFontsApp, key).value_or(""), readStoredValue(kCacheApp, key)});
    }
    if (moved.empty()) {
        printError(noFontsRegistered());
        return kNothingFound;
    }
    // Keys that are already the compact ones, in order and stored as text,
    // would be written back as they are.
    std::size_t next = 0;
    const bool compactAlready = std::all_of(keys.begin(), keys.end(), [&](const StoredKey& key) {
        if (!listable(key)) return true;
        return key.text && key.name == compactKey(next++);
    });
    if (compactAlready) {
        std::cout << "nothing changed: every registration has its compact key already; the library serves "
                  << before << "\n";
        return kDone;
    }

    // Every old key goes first, then each registration is written anew in
    // its old order (new rows enumerate last, in the order written), with
    // its cache record under its new key: no font must be read again.
    for (const StoredKey& key : keys) {
        if (!listable(key)) continue;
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
    const std::size_t after = servedCount();
    if (!transaction.commit()) throw writeError();
    noteCommitted("the compact keys are committed");
    std::cout << "gave " << moved.size() << " registration" << (moved.size() == 1 ? "" : "s")
              << " compact keys; the library served " << before << " before and serves " << after
              << " now\n";
    return kDone;
}

}  // namespace quelldex::tool
