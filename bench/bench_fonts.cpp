/*
 * Builds the shared material of the benchmarks once per process: a temporary folder of 1000 font
 * files, then a profile for each catalogue size registering a prefix of them. Profiles are written
 * through the library but emptied of cache rows by plain SQL. The QUELLDEX_PROFILE variable is the
 * state shared with the library; building the profiles changes it too, so a case selects its own
 * afterwards.
 */
#include "bench_fonts.hpp"

#include "platform/profile_maintenance.hpp"
#include "truetype_writer.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace quelldex::bench {

namespace {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
// DejaVuSans first, so even the 10-font catalogue holds the family the
// matching benchmark asks for.
constexpr const char* kDejaVuFiles[] = {
    "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf",
    "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf",
    "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansCondensed.ttf", "DejaVuSans-ExtraLight.ttf",
};
constexpr const char* kFixtureStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};

// Takes the results of sqlite3_step as well, where DONE and ROW are successes. The message is read
// from db, so call this before closing it.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void execute(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

// A profile registering `paths` under keyOf(0)..., made by the library's own
// profile layer, so that it is laid out as the library makes profiles.
void writeProfile(const std::string& file, const std::vector<std::string>& paths) {
    // Set before the session opens, and left set on return.
    setenv("QUELLDEX_PROFILE", file.c_str(), 1);
    platform::ProfileSession session;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!platform::profileWriteString(platform::HINI_USERPROFILE, kFontsApp, keyOf(static_cast<int>(i)).c_str(),
                                          paths[i].c_str()))
            throw std::runtime_error("cannot write the profile " + file);
}

}  // namespace

std::string keyOf(int i) {
    // 257 gives "c57": 'a' + 2, then 5, then 7. From 2600 on, the first character would pass 'z'.
    return {static_cast<char>('a' + i / 100), static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)};
}

BenchFonts::BenchFonts() {
    // Takes the last size as the largest, so kSizes must stay ascending.
    constexpr int kMost = kSizes[std::size(kSizes) - 1];
    for (int i = 0; i < kMost; ++i) {
        std::string path = folder_.path() + "/" + keyOf(i);
        // Four neighbours share a group, one of each kind: fonts 4 to 7 are group 1.
        const int group = i / 4;
        switch (i % 4) {
            case 0: {
                const char* source = kDejaVuFiles[group % std::size(kDejaVuFiles)];
                path += ".ttf";
                // Throws when the source is absent, so the DejaVu fonts must be installed.
                std::filesystem::copy_file(std::string(kDejaVuFolder) + source, path);
                break;
            }
            case 1:
                // Regular and Bold only: a bold italic request never scores
                // perfectly, so the fallback scan runs the whole catalogue.
                path += ".ttf";
                testing::writeTrueType(path, {"Helvetica", group % 2 ? "Bold" : "Regular"});
                break;
            case 2:
                path += ".ttf";
                testing::writeTrueType(path, {"Times New Roman", kFixtureStyles[group % 4]});
                break;
            default:
                path += ".ttf";
                testing::writeTrueType(path, {"Fixture " + std::to_string(group), kFixtureStyles[group % 4]});
                break;
        }
        paths_.push_back(std::move(path));
    }
    // Runs once paths_ is full; profile() relies on profiles_ having the order of kSizes.
    for (const int n : kSizes) {
        profiles_.push_back(folder_.path() + "/profile-" + std::to_string(n) + ".sqlite");
        writeProfile(profiles_.back(), paths(n));
    }
}

const std::string& BenchFonts::profile(int n) const {
    for (std::size_t i = 0; i < std::size(kSizes); ++i)
        if (kSizes[i] == n) return profiles_[i];
    throw std::invalid_argument("no profile of that size");
}

const BenchFonts& benchFonts() {
    static const BenchFonts fonts;
    return fonts;
}

// benchFonts() is evaluated before setenv runs, so even a first use that builds the profiles ends
// with the variable naming size n.
void useProfile(int n) { setenv("QUELLDEX_PROFILE", benchFonts().profile(n).c_str(), 1); }

void emptyCache(int n) {
    sqlite3* db = nullptr;
    check(sqlite3_open(benchFonts().profile(n).c_str(), &db), db, "open");
    execute(db, "DELETE FROM profile WHERE app = 'PM_Fonts_FontConfig_Cache_v1.0'");
    sqlite3_close(db);
}

}  // namespace quelldex::bench
