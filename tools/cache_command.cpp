// cache: the library's name cache as stored, and whether each record still
// describes its font file; --clear empties it, --prune removes the records
// that no registration names.
#include "commands.hpp"

#include "json_output.hpp"
#include "printable.hpp"
#include "profile_access.hpp"
#include "table.hpp"

#include "catalogue/name_cache.hpp"
#include "platform/profile_maintenance.hpp"

#include <iostream>
#include <map>

namespace quelldex::tool {

namespace {

using catalogue::FontRecord;

struct CachedFont {
    std::string key;
    std::string state;  // fresh, stale, missing or invalid
    std::string path, family, style;
    std::size_t size = sizeof(FontRecord);
};

const char* stateOf(catalogue::Freshness freshness) {
    switch (freshness) {
        case catalogue::Freshness::Fresh: return "fresh";
        case catalogue::Freshness::Stale: return "stale";
        case catalogue::Freshness::Missing: return "missing";
    }
    return "stale";
}

// A record is fresh when the next start-up would reuse it for the
// registration under its key; one whose key is no longer registered is
// judged by its file alone.
CachedFont describe(const std::string& key, const std::string& value,
                    const std::map<std::string, std::string>& registered) {
    CachedFont font{key, "invalid", "", "", "", value.size()};
    FontRecord record;
    if (!catalogue::decodeCachedRecord(value.data(), value.size(), record)) return font;
    font.path = record.path;
    font.family = record.family;
    font.style = record.style;
    const auto registration = registered.find(key);
    const std::string opened = registration == registered.end() ? "" : openedPath(registration->second);
    font.state = stateOf(catalogue::freshness(record, registration == registered.end() ? nullptr : opened.c_str()));
    return font;
}

}  // namespace

ExitStatus cacheCommand(bool clear, bool prune, bool json) {
    const std::string profile = requireUsableProfile();
    const auto records = [](std::size_t count) {
        return std::to_string(count) + " cache record" + (count == 1 ? "" : "s");
    };
    if (clear) {
        const std::size_t count = listKeys(catalogue::kCacheApp).size();
        if (!platform::profileDeleteApp(platform::HINI_USERPROFILE, catalogue::kCacheApp)) throw writeError();
        std::cout << "removed " << records(count) << '\n';
        return kDone;
    }
    if (prune) {
        // Records of fonts no longer registered are never read again, but
        // stay: the library leaves them, as other tools may share the cache.
        std::size_t removed = 0;
        if (!platform::profileDeleteKeysNotIn(platform::HINI_USERPROFILE, catalogue::kCacheApp, kFontsApp, &removed))
            throw writeError();
        std::cout << "removed " << records(removed) << " that no registration names\n";
        return kDone;
    }

    std::map<std::string, std::string> registered;
    for (const Registration& registration : registrations()) registered[registration.key] = registration.path;
    platform::ProfileSession session;  // one connection for all the reads
    std::vector<CachedFont> fonts;
    for (const std::string& key : listKeys(catalogue::kCacheApp))
        if (const std::optional<std::string> value = readValue(catalogue::kCacheApp, key))
            fonts.push_back(describe(key, *value, registered));

    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const CachedFont& font : fonts) {
            nlohmann::ordered_json entry = {{"key", font.key}, {"state", font.state}};
            if (font.state == "invalid") entry["bytes"] = font.size;
            else entry.update({{"path", font.path}, {"family", font.family}, {"style", font.style}});
            list.push_back(entry);
        }
        printJson(std::cout, list);
    } else {
        std::vector<Row> rows;
        for (const CachedFont& font : fonts) {
            if (font.state == "invalid")
                rows.push_back({font.state, font.key, "(" + std::to_string(font.size) + " bytes, not a record)"});
            else
                rows.push_back({font.state, font.key, font.path, font.family + " / " + font.style});
        }
        printTable(std::cout, rows);
    }
    if (fonts.empty()) {
        std::cerr << "quelldex: the name cache in '" << printable(profile) << "' is empty\n";
        return kNothingFound;
    }
    return kDone;
}

}  // namespace quelldex::tool
