// fonts: the registrations, in the order the library enumerates them.
#include "commands.hpp"

#include "printable.hpp"
#include "profile_access.hpp"
#include "table.hpp"

#include "json_output.hpp"

#include <iostream>

namespace quelldex::tool {

ExitStatus fontsCommand(bool json) {
    const std::string profile = requireUsableProfile();
    const std::vector<Registration> fonts = registrations();
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const Registration& font : fonts)
            list.push_back({{"key", font.key}, {"path", font.path}, {"served", font.served}});
        printJson(std::cout, list);
    } else {
        std::vector<Row> rows;
        for (const Registration& font : fonts) {
            Row row{font.key, font.path};
            if (!font.served) row.push_back("(not served: past the library's key list)");
            rows.push_back(row);
        }
        printTable(std::cout, rows);
    }
    if (fonts.empty()) {
        std::cerr << "quelldex: no fonts registered in '" << printable(profile) << "'\n";
        return kNothingFound;
    }
    return kDone;
}

}  // namespace quelldex::tool
