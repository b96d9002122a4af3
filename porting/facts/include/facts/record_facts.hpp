// What `quelldex register` calls: the facts of the fonts it registers, read
// now and recorded in the facts store beside the profile, so that the first
// process that asks for them opens no font file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quelldex::facts {

struct RecordedFacts {
    std::string storePath;  // where they were recorded
    std::size_t fonts = 0;  // files whose facts the store now holds
    std::size_t read = 0;   // of those, read now (the others' facts were in the store, fresh)
    bool written = true;    // the store holds them; false: why not, in `problem`
    std::string problem;    // "another process was writing it", "cannot write the folder", "out of memory"
};

// Reads the facts of each of `files` (paths as the library opens them) that
// the store beside the profile at `profilePath` does not hold fresh, and
// writes the store. Never throws.
RecordedFacts recordFacts(const std::string& profilePath, const std::vector<std::string>& files) noexcept;

}  // namespace quelldex::facts
