// Tiny TrueType font writer for test fixtures.
//
// The fonts it makes contain a single empty glyph and nothing else worth
// rendering; they exist so tests can put fonts with chosen family and style
// names on disk and have FreeType read those names back.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelldex::testing {

struct FontNames {
    std::optional<std::string> family;  // name ID 1; nullopt: no family record at all
    std::optional<std::string> style;   // name ID 2; nullopt: no style record at all
};

// A minimal but valid TrueType font (sfnt version 0x00010000) that FreeType 2
// opens with FT_New_Face, whose face 0 reports exactly these family_name /
// style_name. Names are UTF-8; the Macintosh records get '?' for anything
// outside ASCII. Throws std::length_error if the names do not fit in a
// 'name' table (64 KiB of string storage).
std::vector<unsigned char> makeTrueType(const FontNames& names);

// A TrueType collection ('ttcf' header, version 1.0) holding one font per
// entry, in order.
std::vector<unsigned char> makeCollection(const std::vector<FontNames>& faces);

// Writes bytes to a file (binary, truncating); throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Convenience: makeTrueType + writeFile.
void writeTrueType(const std::string& path, const FontNames& names);

}  // namespace quelldex::testing
