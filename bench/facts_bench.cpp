// The fonts' facts (porting/facts/), on the distribution's fonts
// (real_fonts.hpp), timed by turns with their floors:
// - facts_read: the first reading of one font's facts, against FreeType's
//   own floor: open face 0 of the file and walk its character map;
// - facts_warm: a process's first ask for the facts of every served font,
//   from the store, against reading the store's bytes (one pread) and taking
//   each font file's status: the least a process can do to know the stored
//   facts fresh.
// And the heap the facts of a font hold once kept, beside the bytes the
// store gives each (the row "facts/font"; its target is in KiB).
#include "bench_case.hpp"
#include "paired_times.hpp"
#include "real_fonts.hpp"

#include "face_reading.hpp"
#include "facts/facts_store.hpp"
#include "facts/font_facts.hpp"
#include "facts_keeper.hpp"
#include "font_file/linked_freetype.hpp"
#include "temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::bench {

namespace {

namespace fs = std::filesystem;

// The most fonts a reading case reads: enough to mix the formats.
constexpr int kReadFonts = 100;
// What a kept font's facts may hold of the heap, in bytes.
constexpr double kFactsMemoryLimit = 2 * 1024;

// The distinct files of the real profile of size n, in its order.
std::vector<std::string> distinctFiles(int n) {
    std::vector<std::string> files;
    std::set<std::string> seen;
    for (const std::string& path : realFonts().paths(n))
        if (seen.insert(path).second) files.push_back(path);
    return files;
}

std::vector<const char*> pointers(const std::vector<std::string>& paths) {
    std::vector<const char*> all;
    for (const std::string& path : paths) all.push_back(path.c_str());
    return all;
}

// A folder of the benchmarks' own for the store, removed with the object.
class StoreFolder {
public:
    std::string store() const { return folder_.path() + "/profile.sqlite.facts"; }

private:
    TemporaryFolder folder_{"quelldex-facts-bench"};
};

void factsRead(benchmark::State& state) {
    const std::vector<std::string> files = distinctFiles(static_cast<int>(state.range(0)));
    FT_Library library = font_file::startFreeType(font_file::LinkedFreeType{});
    if (!library) throw std::runtime_error("FreeType does not start");
    std::size_t next = 0, nextFloor = 0;
    PairedTimes times(static_cast<int>(files.size()));
    for (auto _ : state)
        times.turn(
            [&] {
                benchmark::DoNotOptimize(facts::readFontFile(library, files[next++ % files.size()].c_str()));
            },
            [&] {
                FT_Face face = nullptr;
                if (FT_New_Face(library, files[nextFloor++ % files.size()].c_str(), 0, &face) != 0) return;
                FT_UInt glyph = 0;
                FT_ULong code = FT_Get_First_Char(face, &glyph);
                while (glyph != 0) code = FT_Get_Next_Char(face, code, &glyph);
                benchmark::DoNotOptimize(code);
                FT_Done_Face(face);
            });
    times.report(state);
    FT_Done_Library(library);
}

void factsWarm(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = realFonts().paths(n);
    const std::vector<const char*> asked = pointers(paths);
    // The list registers some files more than once; each is looked at once.
    const std::vector<std::string> files = distinctFiles(n);
    const StoreFolder folder;
    const std::string store = folder.store();
    facts::FactsKeeper(store).factsOf(asked);
    std::vector<unsigned char> bytes;
    PairedTimes times(1);
    for (auto _ : state)
        times.turn(
            [&] {
                facts::FactsKeeper keeper(folder.store());
                benchmark::DoNotOptimize(keeper.factsOf(asked));
            },
            [&] {
                const int fd = open(store.c_str(), O_RDONLY | O_CLOEXEC);
                struct stat status;
                if (fd >= 0 && fstat(fd, &status) == 0) {
                    bytes.resize(static_cast<std::size_t>(status.st_size));
                    benchmark::DoNotOptimize(pread(fd, bytes.data(), bytes.size(), 0));
                }
                if (fd >= 0) close(fd);
                for (const std::string& path : files) benchmark::DoNotOptimize(stat(path.c_str(), &status));
            });
    times.report(state);
}

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace

void registerFactsBenchmarks() {
    registerCase("facts_read", factsRead, {kReadFonts});
    registerCase("facts_warm", factsWarm, {kRealSizes[2]});
}

double reportFactsMemory() {
    const std::vector<std::string> paths = realFonts().paths(kRealSizes[2]);
    const std::vector<const char*> asked = pointers(paths);
    const StoreFolder folder;
    facts::FactsKeeper(folder.store()).factsOf(asked);
    const std::size_t fonts = distinctFiles(kRealSizes[2]).size();
    const double before = heapInUse();
    double perFont = 0, storeBytes = 0;
    {
        facts::FactsKeeper keeper(folder.store());
        keeper.factsOf(asked);
        perFont = (heapInUse() - before) / static_cast<double>(fonts);
        storeBytes = static_cast<double>(fs::file_size(folder.store())) / static_cast<double>(fonts);
    }
    std::printf("%-14s %5zu %12.0f B %12.0f B %7.2f\n", "facts/font", fonts, perFont, storeBytes,
                storeBytes > 0 ? perFont / storeBytes : 0);
    return perFont;
}

double factsMemoryLimit() { return kFactsMemoryLimit; }

}  // namespace quelldex::bench
