// Sets up what a freshly installed client needs to find fonts: fixture
// fonts on disk and their registrations in a new profile.
//
//     quelldex_make_fixture_profile PROFILE FONT_FILE FAMILY STYLE [FONT_FILE FAMILY STYLE]...
//
// Each font is written to FONT_FILE with the given names and registered in
// PROFILE under the key "FAMILY STYLE", in argument order: a TrueType font
// whose OS/2 and head tables say what its style name says (Bold, Italic, ...)
// and whose map names the characters of Latin-1, monospaced in a family whose
// name has the word "Mono",
// or a BDF bitmap font when FONT_FILE ends in ".bdf" (FreeType reads its
// FAMILY_NAME and WEIGHT_NAME). A FONT_FILE that exists already, not empty,
// is registered as it is (a test that wrote a font of its own). Exits
// non-zero with a message when anything fails.
#include "truetype_writer.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";

// Registers `path` under `key` in the profile's "PM_Fonts", creating the
// profile and its table when missing.
void registerFont(const std::string& profile, const std::string& key, const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool done = sqlite3_open(profile.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO profile VALUES('PM_Fonts', ?1, ?2)", -1, &insert,
                                   nullptr) == SQLITE_OK;
    if (done) {
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, path.c_str(), -1, SQLITE_TRANSIENT);
        done = sqlite3_step(insert) == SQLITE_DONE;
    }
    const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (!done) throw std::runtime_error(profile + ": " + error);
}

// A one-glyph BDF bitmap font of ten pixels.
void writeBitmapFont(const std::string& file, const std::string& family, const std::string& style) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "STARTFONT 2.1\nFONT -Quelldex-" << family << "-" << style << "-R-Normal--10-100-75-75-C-60-ISO10646-1\n"
        << "SIZE 10 75 75\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 4\n"
        << "FAMILY_NAME \"" << family << "\"\nWEIGHT_NAME \"" << style << "\"\nFONT_ASCENT 8\nFONT_DESCENT 2\n"
        << "ENDPROPERTIES\nCHARS 1\nSTARTCHAR space\nENCODING 32\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n";
    for (int row = 0; row < 10; ++row) out << "00\n";
    out << "ENDCHAR\nENDFONT\n";
    if (!out.flush()) throw std::runtime_error(file + ": cannot be written");
}

// The characters of Latin-1 (U+0020 to U+007E, U+00A0 to U+00FF), each a
// glyph of its own: of one advance in a family whose name has the word
// "Mono", of advances that differ in any other.
quelldex::testing::FontGlyphs latinGlyphs(const std::string& family) {
    const bool monospaced = (" " + family + " ").find(" Mono ") != std::string::npos;
    quelldex::testing::FontGlyphs glyphs;
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
        if (c > 0x7E && c < 0xA0) continue;
        glyphs.glyphs.push_back({c, monospaced ? 600u : 300u + 50u * static_cast<unsigned>(c % 9)});
    }
    return glyphs;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s PROFILE FONT_FILE FAMILY STYLE [FONT_FILE FAMILY STYLE]...\n", argv[0]);
        return 2;
    }
    try {
        for (int i = 2; i < argc; i += 3) {
            const std::string file = argv[i], family = argv[i + 1], style = argv[i + 2];
            std::error_code ignored;
            if (std::filesystem::file_size(file, ignored) > 0 && !ignored) {
                // written by the caller
            } else if (endsWith(file, ".bdf")) {
                writeBitmapFont(file, family, style);
            } else {
                quelldex::testing::writeTrueType(file, {family, style}, latinGlyphs(family),
                                                 quelldex::testing::styleClassification(style));
            }
            registerFont(argv[1], family + " " + style, file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
