/*
 * Prints rows as left-aligned columns in two passes, since a column's width is known only after
 * every row is measured.
 */
#include "table.hpp"

#include <algorithm>

namespace quelldex::tool {

void printTable(std::ostream& out, const std::vector<Row>& rows) {
    std::vector<std::size_t> widths;
    for (const Row& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // The last cell gets no padding, so lines have no trailing blanks. At width 5, "ab"
            // gets 5 - 2 + 2 = 5 spaces.
            if (column + 1 < row.size()) line.append(widths[column] - row[column].size() + 2, ' ');
        }
        out << line << '\n';
    }
}

}  // namespace quelldex::tool
