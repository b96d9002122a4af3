/*
 * Prints listed fonts, in the order given, as formatted text, JSON or a table.
 */
#include "list_output.hpp"

#include "output/json_output.hpp"
#include "output/table.hpp"

#include <iostream>

namespace quelldex::tool {

void printListedFonts(const std::vector<FontFields>& fonts, const std::optional<OutputFormat>& format, bool json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::vector<Row> rows;
    for (const FontFields& fields : fonts) {
        if (format) std::cout << format->apply(fields);
        list.push_back(
            {{"key", fields.key}, {"file", fields.file}, {"family", fields.family}, {"style", fields.style}});
        rows.push_back({fields.key, familyAndStyle(fields.family, fields.style), fields.file});
    }
    // Formatted text has already gone out in the loop, so only the table is held back by it. With
    // JSON, an empty list still prints as an empty array.
    if (json) printJson(std::cout, list);
    else if (!format) printTable(std::cout, rows);
}

}  // namespace quelldex::tool
