// Sets up what a freshly installed client needs to find fonts: fixture
// fonts on disk and their registrations in a new profile.
//
//     quelldex_make_fixture_profile PROFILE FONT_FILE FAMILY STYLE [FONT_FILE FAMILY STYLE]...
//
// Each font is written to FONT_FILE with the given names and registered in
// PROFILE under the key "FAMILY STYLE", in argument order. Exits non-zero
// with a message when anything fails.
#include "truetype_writer.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <exception>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: %s PROFILE FONT_FILE FAMILY STYLE [FONT_FILE FAMILY STYLE]...\n", argv[0]);
        return 2;
    }
    try {
        for (int i = 2; i < argc; i += 3) {
            const std::string file = argv[i], family = argv[i + 1], style = argv[i + 2];
            quelldex::testing::writeTrueType(file, {family, style});
            registerFont(argv[1], family + " " + style, file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
