// quelldex register, timed by turns with its floor: registering N fonts
// into an empty profile, against FreeType reading each font's names and one
// transaction writing the N registrations and N cache records.
#include "bench_case.hpp"
#include "bench_fonts.hpp"
#include "paired_times.hpp"

#include "commands.hpp"
#include "truetype_writer.hpp"
#include "temporary_folder.hpp"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelldex::bench {

namespace {

namespace fs = std::filesystem;

// The fixture builds one folder for each size here and the case runs the first two by index, so a
// third size would be built but not timed.
constexpr int kRegisterSizes[] = {100, 1000};

// Takes SQLITE_DONE as success as well, since the same check serves open, exec and prepare and the
// step of an INSERT, which ends with SQLITE_DONE.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One folder of fonts per size, each face its own (register passes over a
// face it has), and an empty profile laid out as the library makes them,
// copied afresh before every turn. Removed when the object dies.
class RegisterFonts {
public:
    RegisterFonts() {
        for (const int n : kRegisterSizes) {
            const std::string folder = fontsFolder(n);
            fs::create_directories(folder);
            std::vector<std::string>& paths = paths_[n];
            for (int i = 0; i < n; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "/font%04d.ttf", i);
                paths.push_back(folder + name);
                static constexpr const char* kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
                testing::writeTrueType(paths.back(), {"Register Family " + std::to_string(i / 4), kStyles[i % 4]});
            }
        }
        sqlite3* db = nullptr;
        check(sqlite3_open(emptyProfile().c_str(), &db), db, "open");
        check(sqlite3_exec(db,
                           "PRAGMA page_size=65536; CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, "
                           "value BLOB NOT NULL, PRIMARY KEY (app, key))",
                           nullptr, nullptr, nullptr),
              db, "create");
        sqlite3_close(db);
    }
    RegisterFonts(const RegisterFonts&) = delete;
    RegisterFonts& operator=(const RegisterFonts&) = delete;

    std::string fontsFolder(int n) const { return root_.path() + "/fonts-" + std::to_string(n); }
    const std::vector<std::string>& paths(int n) const { return paths_.at(n); }
    std::string emptyProfile() const { return root_.path() + "/empty.sqlite"; }
    std::string profile(const char* half) const { return root_.path() + "/" + half + ".sqlite"; }

    // Overwrites what the last turn left; without that option copy_file would fail from the second
    // turn on.
    void reset(const std::string& profile) const {
        fs::copy_file(emptyProfile(), profile, fs::copy_options::overwrite_existing);
    }

private:
    TemporaryFolder root_{"quelldex-register-bench"};
    std::map<int, std::vector<std::string>> paths_;
};

// Built at the first call, so the fonts are written only if this case runs, then shared by both
// sizes until the process exits.
const RegisterFonts& registerFonts() {
    static const RegisterFonts fonts;
    return fonts;
}

// Floor: N times (open face 0, read both names, close), and one
// transaction inserting N registrations and N 628-byte records, flushed as
// the library flushes its commits.
void registerFloor(FT_Library library, const std::vector<std::string>& paths, const std::string& file) {
    // Holds copies, because FT_Done_Face frees the name strings that belong to the face.
    std::vector<std::pair<std::string, std::string>> names;
    names.reserve(paths.size());
    for (const std::string& path : paths) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) throw std::runtime_error("unreadable font");
        names.emplace_back(face->family_name, face->style_name);
        FT_Done_Face(face);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_open(file.c_str(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    check(sqlite3_prepare_v2(db, "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr),
          db, "prepare");
    unsigned char record[628] = {};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Bound without a copy, so it has to outlive both steps below. Both rows can use it, as
        // the primary key pairs it with a different app.
        const std::string key = std::to_string(i);
        sqlite3_bind_text(insert, 1, kFontsApp, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, key.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, paths[i].data(), static_cast<int>(paths[i].size()), SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
        // At most 127 bytes from offset 368 end at byte 494, well inside the 628.
        std::memcpy(record + 368, names[i].first.c_str(), std::min<std::size_t>(names[i].first.size(), 127));
        // A reset keeps the bindings, so the key stays bound and only the app and the value
        // change.
        sqlite3_bind_text(insert, 1, kCacheApp, -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, record, sizeof record, SQLITE_STATIC);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// `quelldex register FOLDER` into an empty profile, in this process. The
// profiles are reset between turns, in neither half.
void registerFolder(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const RegisterFonts& fonts = registerFonts();
    const std::string caseProfile = fonts.profile("case"), floorProfile = fonts.profile("floor");
    // The command is handed just the folder; the profile it writes is named through the
    // environment, while the floor gets its file as an argument.
    setenv("QUELLDEX_PROFILE", caseProfile.c_str(), 1);
    tool::RegisterOptions options;
    options.paths = {fonts.fontsFolder(n)};
    FT_Library library = nullptr;
    // Opened once outside the turns, so the floor pays for the faces and not for starting
    // FreeType.
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("no FreeType");

    std::ostringstream discarded;
    // The command's output goes to a buffer during the turns, emptied before each one so that it
    // does not grow.
    std::streambuf* const standardOutput = std::cout.rdbuf(discarded.rdbuf());
    // One call per half: a second would find the fonts already registered and measure something
    // else.
    PairedTimes times(1);
    for (auto _ : state) {
        fonts.reset(caseProfile);
        fonts.reset(floorProfile);
        discarded.str("");
        times.turn(
            [&] {
                if (tool::registerCommand(options) != tool::kDone) throw std::runtime_error("register failed");
            },
            [&] { registerFloor(library, fonts.paths(n), floorProfile); });
    }
    // Put back before the buffer is destroyed, or std::cout would be left pointing at a dead
    // object.
    std::cout.rdbuf(standardOutput);
    times.report(state);
    FT_Done_FreeType(library);
}

}  // namespace

void registerRegisterBenchmarks() {
    registerCase("register", registerFolder, {kRegisterSizes[0], kRegisterSizes[1]});
}

}  // namespace quelldex::bench
