// fonts: the registrations, in the order the library enumerates them, with
// each font's family and style beside its key.
#include "commands.hpp"

#include "font_reading.hpp"
#include "output/output_format.hpp"
#include "output/printable.hpp"
#include "output/table.hpp"
#include "profile_access.hpp"

#include "output/json_output.hpp"

#include <iostream>

namespace quelldex::tool {

namespace {

// `known` tells a font that could not be read from one that was read but has empty names.
struct Names {
    bool known = false;
    std::string family, style;
};

// As the next start-up will read them: from the font's cache record while it
// is fresh (a compact key says nothing of the font; the record does), else
// from the file itself.
Names namesOf(const Registration& font) {
    const std::optional<maintenance::Font> read = registeredFont(font);
    if (!read) return {};
    return {true, read->family, read->style};
}

// Gives "" for a served registration; the callers' text is built only for unserved ones.
std::string unservedReason(maintenance::Unserved unserved) {
    switch (unserved) {
        case maintenance::Unserved::PastKeyList: return "past the library's key list";
        case maintenance::Unserved::DataKey: return "its key is stored as data, which the library cannot look up";
        case maintenance::Unserved::LongPath: return "its path is longer than the library reads";
        case maintenance::Unserved::No: break;
    }
    return "";
}

}  // namespace

ExitStatus fontsCommand(bool json, bool unservedOnly, const std::optional<std::string>& formatText) {
    const std::optional<OutputFormat> format =
        formatText ? std::optional<OutputFormat>(OutputFormat(*formatText)) : std::nullopt;
    const std::string profile = requireUsableProfile();
    std::vector<Registration> fonts;
    std::vector<Names> names;
    std::size_t registered = 0;
    {
        maintenance::ProfileSession session;  // one connection for all the reads
        for (Registration& font : registrations()) {
            ++registered;
            if (unservedOnly && font.served()) continue;
            names.push_back(namesOf(font));
            fonts.push_back(std::move(font));
        }
    }
    warnIfDamaged();
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            nlohmann::json entry = {{"key", fonts[i].key}, {"path", fonts[i].path}, {"served", fonts[i].served()}};
            entry["family"] = names[i].known ? nlohmann::json(names[i].family) : nlohmann::json(nullptr);
            entry["style"] = names[i].known ? nlohmann::json(names[i].style) : nlohmann::json(nullptr);
            list.push_back(entry);
        }
        printJson(std::cout, list);
    } else if (format) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            std::cout << format->apply({fonts[i].key, maintenance::registeredFile(fonts[i].path), names[i].family,
                                        names[i].style});
    } else {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            Row row{fonts[i].key, names[i].known ? familyAndStyle(names[i].family, names[i].style) : "(unreadable)",
                    fonts[i].path};
            if (!fonts[i].served()) row.push_back("(not served: " + unservedReason(fonts[i].unserved) + ")");
            rows.push_back(row);
        }
        printTable(std::cout, rows);
    }
    // Nothing to list is nothing found, --unserved's empty list too; the
    // line says which.
    if (fonts.empty()) {
        if (!unservedOnly || registered == 0)
            printError(noFontsRegistered());
        else
            printError("no registration is unserved: the library serves " +
                       (registered == 1 ? std::string("the one") : "all " + std::to_string(registered)) +
                       " in '" + profile + "'");
        return kNothingFound;
    }
    return kDone;
}

}  // namespace quelldex::tool
