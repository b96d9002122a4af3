// --format: each font printed from a template of the usual kind, for
// scripts that want some fields of every font, one line or one record each.
#pragma once

#include <string>
#include <vector>

namespace quelldex::tool {

// A font's fields, as the commands know them. Empty when not known.
struct FontFields {
    std::string key;     // the registration's key
    std::string file;    // the file the library opens
    std::string family;  // the font's own family
    std::string style;
};

class OutputFormat {
public:
    // `text` holds %{key}, %{file}, %{family} and %{style} for the fields,
    // \n, \t and \\ for a line end, a tab and a backslash, and %% for a
    // percent sign; every other character stands for itself. Throws
    // ToolError (usage) for an unknown field, with the one most likely
    // meant, and for a % or \ that starts nothing.
    explicit OutputFormat(const std::string& text);

    // The text for one font. Each field is shown as the tables show it
    // (printable()): a name cannot break the output's lines.
    std::string apply(const FontFields& fields) const;

private:
    enum class Field { Literal, Key, File, Family, Style };
    struct Piece {
        Field field;
        std::string literal;
    };
    std::vector<Piece> pieces_;
};

}  // namespace quelldex::tool
