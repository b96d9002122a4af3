// Plain-text output in aligned columns, for people reading a terminal.
// Scripts use --json instead.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quelldex::tool {

using Row = std::vector<std::string>;

// Writes each row on one line, every column but the last padded to the
// widest cell of that column (in terminal columns: displayWidth()), two
// spaces between columns. Cells are shown
// through printable(): control characters and bytes that are not UTF-8 as
// escapes.
void printTable(std::ostream& out, const std::vector<Row>& rows);

// A font's family and style as every table of fonts shows them, in one cell:
// "DejaVu Sans / Bold".
std::string familyAndStyle(const std::string& family, const std::string& style);

}  // namespace quelldex::tool
