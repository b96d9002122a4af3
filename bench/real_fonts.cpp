/*
 * Prepares benchmark profiles from the fonts installed on the machine and switches the library
 * between them. For each size the constructor registers the scanned files, runs one library start
 * over them and saves the resulting catalogue as a flat list; later calls just look up the stored
 * paths. Building uses the same environment variable and FcInit/FcFini pair as the benchmarks, so
 * it has to finish before a benchmark starts the library.
 */
#include "real_fonts.hpp"

#include "bench_fonts.hpp"
#include "catalogue/catalogue.hpp"
#include "compact_keys.hpp"
#include "platform/profile_maintenance.hpp"

#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace quelldex::bench {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts";

// Every file below the folder whose face 0 FreeType reads, in path order;
// a file reached twice (through a link) counts once.
std::vector<std::string> readableFonts() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("no FreeType");
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(kFontFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file() follows links, so the is_symlink() test is what drops a linked file.
        // An error set here does not end the walk: increment() resets the code before the loop
        // condition reads it.
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(library, it->path().c_str(), 0, &face) != 0) continue;
        FT_Done_Face(face);
        found.push_back(it->path().string());
    }
    FT_Done_FreeType(library);
    std::sort(found.begin(), found.end());
    // paths() takes a remainder by the size of this list, so it must not be empty.
    if (found.empty()) throw std::runtime_error(std::string("no readable font below ") + kFontFolder);
    return found;
}

}  // namespace

// The position also indexes profiles_ and flatLists_, because the constructor appends to both in
// kRealSizes order: 500 gives 1.
std::size_t RealFonts::indexOf(int n) {
    for (std::size_t i = 0; i < std::size(kRealSizes); ++i)
        if (kRealSizes[i] == n) return i;
    throw std::invalid_argument("no real profile of that size");
}

std::vector<std::string> RealFonts::paths(int n) const {
    std::vector<std::string> registered;
    // With 40 readable files and n = 100, i = 40 wraps to the first file and i = 99 takes index
    // 19.
    for (int i = 0; i < n; ++i) registered.push_back(files_[static_cast<std::size_t>(i) % files_.size()]);
    return registered;
}

RealFonts::RealFonts() : files_(readableFonts()) {
    for (const int n : kRealSizes) {
        const std::string file = folder_.path() + "/profile-" + std::to_string(n) + ".sqlite";
        setenv("QUELLDEX_PROFILE", file.c_str(), 1);
        {
            platform::ProfileSession session;
            const std::vector<std::string> registered = paths(n);
            for (std::size_t i = 0; i < registered.size(); ++i)
                if (!platform::profileWriteString(platform::HINI_USERPROFILE, kFontsApp, tool::compactKey(i).c_str(),
                                                  registered[i].c_str()))
                    throw std::runtime_error("cannot write the profile " + file);
        }
        // The library's own start-up reads every font and writes its record;
        // its catalogue gives the flat list the same fonts in the same order.
        const std::string list = folder_.path() + "/flat-" + std::to_string(n) + ".txt";
        std::ofstream out(list);
        int served = 0;
        if (!FcInit()) throw std::runtime_error("FcInit failed on " + file);
        for (const catalogue::CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next, ++served)
            out << entry->record.path << '\t' << entry->record.family << '\t' << entry->record.style << '\n';
        FcFini();
        // The explicit flush makes a failed write show here; the stream's destructor would hide
        // it.
        if (served != n || !out.flush()) throw std::runtime_error("the real profile " + file + " is not complete");
        profiles_.push_back(file);
        flatLists_.push_back(list);
    }
}

const RealFonts& realFonts() {
    static const RealFonts fonts;
    return fonts;
}

void useRealProfile(int n) {
    // The argument is evaluated before setenv runs, so a first call that builds the profiles,
    // leaving the variable at the last size, cannot undo this choice.
    setenv("QUELLDEX_PROFILE", realFonts().profile(n).c_str(), 1);
    setenv("QUELLDEX_BENCH_FLAT_LIST", realFonts().flatList(n).c_str(), 1);
}

}  // namespace quelldex::bench
