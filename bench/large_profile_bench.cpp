// A warm start on a profile larger than a session copies in one pass: N
// registrations under compact keys, as `quelldex register` writes them, each
// with its fresh cache record. The key list holds the first 1,366 of them,
// which are served. Timed by turns with its floor: the same warm start on a
// profile of those 1,366 registrations alone, which is read in one pass.
// Both read their profile: each start removes the warm-start file that the
// one before it kept (and keeps one of its own), so that the case times the
// passes over the database, not the file.
#include "bench_case.hpp"
#include "bench_fonts.hpp"
#include "paired_times.hpp"

#include "compact_keys.hpp"
#include "platform/profile_maintenance.hpp"
#include "platform/profile_store.hpp"

#include <fontconfig/fontconfig.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelldex::bench {

namespace {

constexpr int kRegistrations[] = {5000, 10000};
// Compact keys of one and two characters and 34 of three fill the key list.
constexpr int kServed = 1366;

// The benchmark's 1,000 fonts under paths as long as those of the usual
// font folders (through a link to their folder), each with the record a
// start-up wrote for it. With the benchmark's short paths, 5,000
// registrations would stay within the one-pass bound.
std::vector<std::pair<std::string, std::string>> cachedRecords() {
    const std::string folder = benchFonts().folder() + "/usr-share-fonts-truetype-a-font-family";
    std::filesystem::create_directory_symlink(benchFonts().folder(), folder);
    const std::string source = benchFonts().folder() + "/profile-long-paths.sqlite";
    std::vector<std::string> paths;
    for (const std::string& path : benchFonts().paths(1000))
        paths.push_back(folder + path.substr(path.rfind('/')));
    setenv("QUELLDEX_PROFILE", source.c_str(), 1);
    {
        platform::ProfileSession session;
        for (int i = 0; i < 1000; ++i)
            if (!platform::profileWriteString(platform::HINI_USERPROFILE, kFontsApp, keyOf(i).c_str(),
                                              paths[static_cast<std::size_t>(i)].c_str()))
                throw std::runtime_error("cannot write the profile " + source);
    }
    FcInit();  // writes the records
    FcFini();
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT value FROM profile WHERE app = ?1 AND key = ?2", -1, &select, nullptr) !=
            SQLITE_OK)
        throw std::runtime_error("cannot read the profile " + source);
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = keyOf(i);
        sqlite3_bind_text(select, 1, kCacheApp, -1, SQLITE_STATIC);
        sqlite3_bind_text(select, 2, key.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("a record is missing");
        records.emplace_back(paths[static_cast<std::size_t>(i)],
                             std::string(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                                         static_cast<std::size_t>(sqlite3_column_bytes(select, 0))));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return records;
}

// The profiles of each size, and the floor's, in the benchmarks' folder,
// written through the library's profile layer as it lays profiles out.
class LargeProfiles {
public:
    LargeProfiles() {
        const std::vector<std::pair<std::string, std::string>> records = cachedRecords();
        write(floor_ = benchFonts().folder() + "/profile-served.sqlite", kServed, records);
        for (const int n : kRegistrations) {
            const std::string& file = profiles_[n] =
                benchFonts().folder() + "/profile-" + std::to_string(n) + "-registrations.sqlite";
            write(file, n, records);
            if (std::filesystem::file_size(file) <= platform::ProfileStore::kMaxSnapshotBytes)
                throw std::runtime_error(file + " is read in one pass: not the case timed");
        }
    }
    const std::string& profile(int n) const { return profiles_.at(n); }
    const std::string& floor() const { return floor_; }

private:
    static void write(const std::string& file, int n, const std::vector<std::pair<std::string, std::string>>& records) {
        setenv("QUELLDEX_PROFILE", file.c_str(), 1);
        platform::ProfileSession session;
        for (int i = 0; i < n; ++i) {
            const auto& [path, record] = records[static_cast<std::size_t>(i) % records.size()];
            const std::string key = tool::compactKey(static_cast<std::size_t>(i));
            if (!platform::profileWriteString(platform::HINI_USERPROFILE, kFontsApp, key.c_str(), path.c_str()) ||
                !platform::profileWriteData(platform::HINI_USERPROFILE, kCacheApp, key.c_str(), record.data(),
                                            record.size()))
                throw std::runtime_error("cannot write the profile " + file);
        }
    }

    std::map<int, std::string> profiles_;
    std::string floor_;
};

const LargeProfiles& largeProfiles() {
    static const LargeProfiles profiles;
    return profiles;
}

void start(const std::string& profile) {
    setenv("QUELLDEX_PROFILE", profile.c_str(), 1);
    std::filesystem::remove(profile + "-warm-start");
    benchmark::DoNotOptimize(FcInit());
    FcFini();
}

// FcInit + FcFini on N registrations, against the same on the served ones.
void largeProfile(benchmark::State& state) {
    const std::string& profile = largeProfiles().profile(static_cast<int>(state.range(0)));
    const std::string& floor = largeProfiles().floor();
    start(profile);  // both as they will be read: warm
    start(floor);
    PairedTimes times(1);
    for (auto _ : state) times.turn([&] { start(profile); }, [&] { start(floor); });
    times.report(state);
}

}  // namespace

void registerLargeProfileBenchmarks() {
    largeProfiles();  // made before any timing
    registerCase("large_profile", largeProfile, {kRegistrations[0], kRegistrations[1]});
}

}  // namespace quelldex::bench
