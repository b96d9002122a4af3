// cache: the library's name cache as stored, and whether each record still
// describes its font file; --clear empties it, --prune removes the records
// that no registration names.
#include "commands.hpp"

#include "output/checked_output.hpp"
#include "output/json_output.hpp"
#include "output/printable.hpp"
#include "output/table.hpp"
#include "profile_access.hpp"

#include <iostream>
#include <map>

namespace quelldex::tool {

namespace {

using maintenance::RecordState;

// One record of the listing. All of them are gathered before any output, so the damage warning
// comes first and both output formats work from the same list.
struct CachedFont {
    std::string key;
    maintenance::CachedRecord record;
    std::size_t size;  // of the value
};

// The switch has no default: Invalid breaks out to the final return, so a value outside the four
// enumerators also reads "invalid".
const char* stateOf(RecordState state) {
    switch (state) {
        case RecordState::Fresh: return "fresh";
        case RecordState::Stale: return "stale";
        case RecordState::Missing: return "missing";
        case RecordState::Invalid: break;
    }
    return "invalid";
}

}  // namespace

// Clearing is tested first, so with both flags set the cache is emptied and no pruning happens.
// The json flag affects only the listing; both removals answer in plain text.
ExitStatus cacheCommand(bool clear, bool prune, bool json) {
    const std::string profile = clear || prune ? requireWritableProfile() : requireUsableProfile();
    // Only a count of 1 drops the plural: 0 gives "0 cache records", 1 gives "1 cache record".
    const auto records = [](std::size_t count) {
        return std::to_string(count) + " cache record" + (count == 1 ? "" : "s");
    };
    if (clear) {
        // Counted before the deletion, since afterwards there are no keys left to count.
        const std::size_t count = listKeys(kCacheApp).size();
        if (!maintenance::profileDeleteApp(maintenance::HINI_USERPROFILE, kCacheApp)) throw writeError();
        noteCommitted("the records are removed");
        std::cout << "removed " << records(count) << '\n';
        return kDone;
    }
    if (prune) {
        // Records of fonts no longer registered are never read again, but
        // stay: the library leaves them, as other tools may share the cache.
        std::size_t removed = 0;
        if (!maintenance::profileDeleteKeysNotIn(maintenance::HINI_USERPROFILE, kCacheApp, kFontsApp, &removed))
            throw writeError();
        noteCommitted("the records are removed");
        std::cout << "removed " << records(removed) << " that no registration names\n";
        return kDone;
    }

    // Registered paths by key, to pair each record with its font. If a key came twice, the later
    // path would replace the earlier.
    std::map<std::string, std::string> registered;
    for (const Registration& registration : registrations()) registered[registration.key] = registration.path;
    maintenance::ProfileSession session;  // one connection for all the reads
    std::vector<CachedFont> fonts;
    for (const std::string& key : listKeys(kCacheApp)) {
        const std::optional<std::string> value = readValue(kCacheApp, key);
        // A key that was listed but yields no value is left out of the listing, not shown as
        // invalid.
        if (!value) continue;
        const auto registration = registered.find(key);
        // A key without a registration passes null for the path. Otherwise the pointer goes into
        // the map, which is not changed after it is filled, so it stays valid during the call.
        fonts.push_back({key,
                         maintenance::describeCachedRecord(
                             *value, registration == registered.end() ? nullptr : &registration->second),
                         value->size()});
    }

    warnIfDamaged();
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const CachedFont& font : fonts) {
            nlohmann::ordered_json entry = {{"key", font.key}, {"state", stateOf(font.record.state)}};
            // An invalid record has no names to show, so its entry carries the value's size in
            // place of path, family and style.
            if (font.record.state == RecordState::Invalid) entry["bytes"] = font.size;
            else entry.update({{"path", font.record.path}, {"family", font.record.family}, {"style", font.record.style}});
            list.push_back(entry);
        }
        printJson(std::cout, list);
    } else {
        std::vector<Row> rows;
        for (const CachedFont& font : fonts) {
            const std::string state = stateOf(font.record.state);
            if (font.record.state == RecordState::Invalid)
                rows.push_back({state, font.key, "(" + std::to_string(font.size) + " bytes, not a record)"});
            else
                rows.push_back(
                    {state, font.key, familyAndStyle(font.record.family, font.record.style), font.record.path});
        }
        printTable(std::cout, rows);
    }
    // Reached after the output, so with json an empty array is still printed before the error and
    // the kNothingFound status. Records left by fonts no longer registered count as found.
    if (fonts.empty()) {
        if (registered.empty()) printError(noFontsRegistered());
        else printError("the name cache in '" + profile + "' is empty");
        return kNothingFound;
    }
    return kDone;
}

}  // namespace quelldex::tool
