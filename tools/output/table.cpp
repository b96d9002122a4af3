#include "output/table.hpp"

#include "output/printable.hpp"

#include <algorithm>

namespace quelldex::tool {

std::string familyAndStyle(const std::string& family, const std::string& style) {
    return family + " / " + style;
}

void printTable(std::ostream& out, const std::vector<Row>& shownRows) {
    // A cell's escapes are what its width counts: a name holding a line
    // end or a terminal code is one cell on one line. Widths are columns on
    // the terminal, not bytes: "ä" is one, a CJK character two.
    std::vector<Row> rows;
    for (const Row& row : shownRows) {
        Row& escaped = rows.emplace_back();
        for (const std::string& cell : row) escaped.push_back(printable(cell));
    }
    std::vector<std::size_t> widths;
    for (const Row& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], displayWidth(row[column]));
    }
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) line.append(widths[column] - displayWidth(row[column]) + 2, ' ');
        }
        out << line << '\n';
    }
}

}  // namespace quelldex::tool
