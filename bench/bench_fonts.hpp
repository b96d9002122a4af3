// The fonts and profiles the benchmarks run on: one folder of font files,
// and one profile per catalogue size registering the first N of them.
#pragma once

#include "catalogue/name_cache.hpp"
#include "catalogue/registrations.hpp"
#include "temporary_folder.hpp"

#include <string>
#include <vector>

namespace quelldex::bench {

inline constexpr int kSizes[] = {10, 100, 1000};
// The floors write and read the profile as the library lays it out.
using catalogue::kCacheApp;
using catalogue::kFontsApp;

// A temporary folder holding kSizes' largest number of fonts: every fourth
// a copy of a DejaVu file (real parse cost), the rest fixture fonts of the
// families HELVETICA, TIMES NEW ROMAN and numbered ones. Keys are three
// characters ("a00".."j99") so 1000 of them fit the 4096-byte key list.
// Removed, with its profiles, when the object dies.
class BenchFonts {
public:
    BenchFonts();
    BenchFonts(const BenchFonts&) = delete;
    BenchFonts& operator=(const BenchFonts&) = delete;

    // The profile registering the first n fonts, made as the library makes
    // profiles. Throws when n is not one of kSizes.
    const std::string& profile(int n) const;
    // The paths of the first n fonts, in registration order.
    std::vector<std::string> paths(int n) const { return {paths_.begin(), paths_.begin() + n}; }
    const std::string& folder() const { return folder_.path(); }

private:
    TemporaryFolder folder_{"quelldex-bench"};
    std::vector<std::string> paths_;
    std::vector<std::string> profiles_;
};

// The benchmarks' shared fonts, made on first use.
const BenchFonts& benchFonts();

// Points the library at the profile of size n.
void useProfile(int n);

// Removes every cached record from the profile of size n, so each cold
// start writes into the same state.
void emptyCache(int n);

// The key of the i-th font: "a00" for 0, "j99" for 999.
std::string keyOf(int i);

}  // namespace quelldex::bench
