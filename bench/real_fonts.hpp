// The benchmarks' real material: profiles registering the font files the
// distribution installed below /usr/share/fonts (fonts-dejavu-core,
// fonts-liberation, fonts-noto-core, fonts-urw-base35, ... whichever are
// there), with the records a start-up wrote from them: their own paths,
// families and styles, as a user's profile holds them. Beside each profile, a
// flat list of the same fonts for the libc-only floor of a whole process.
#pragma once

#include "temporary_folder.hpp"

#include <string>
#include <vector>

namespace quelldex::bench {

// The catalogue sizes of the real material: the last is as many as compact
// keys fit in the key list.
inline constexpr int kRealSizes[] = {100, 500, 1366};

// Made on first use, in a temporary folder removed with it. Throws when no
// font below /usr/share/fonts can be read.
class RealFonts {
public:
    RealFonts();
    RealFonts(const RealFonts&) = delete;
    RealFonts& operator=(const RealFonts&) = delete;

    // The profile registering n fonts: the readable files below
    // /usr/share/fonts in path order, face 0 each, the list begun again from
    // its first file when n is larger than it (each registration a key of its
    // own). Every record is fresh. Throws when n is not one of kRealSizes.
    const std::string& profile(int n) const { return profiles_.at(indexOf(n)); }
    // The flat list of the same fonts, one line each in the order served:
    // path, family and style, separated by tabs.
    const std::string& flatList(int n) const { return flatLists_.at(indexOf(n)); }
    // The registered paths, in order.
    std::vector<std::string> paths(int n) const;
    // How many distinct files the list holds.
    std::size_t files() const { return files_.size(); }

private:
    static std::size_t indexOf(int n);
    TemporaryFolder folder_{"quelldex-bench-real"};
    std::vector<std::string> files_;
    std::vector<std::string> profiles_, flatLists_;
};

const RealFonts& realFonts();

// Points the library at the real profile of size n, and the flat floor at its
// list (QUELLDEX_BENCH_FLAT_LIST).
void useRealProfile(int n);

}  // namespace quelldex::bench
