// A warm start without the profile's database: the catalogue as the last
// start-up that read the profile served it, kept in the warm-start file
// (platform/warm_start_file.hpp) and served again while the profile is in the
// state that start-up read and every font's file is as its record says.
#pragma once

#include "platform/warm_start_file.hpp"

namespace quelldex::catalogue {

// Fills the empty catalogue from the warm-start file when the file was
// written at the profile's current state and every font in it is fresh
// (name_cache.hpp): the catalogue is then what a start-up reading the
// profile would make. False, the catalogue left empty, otherwise (no such
// file, the profile changed, a font changed or is gone, memory ran out).
bool serveWarmStart() noexcept;

// Writes the catalogue, as a start-up that read the profile at `stamp` and
// served every registration it listed from a fresh record made it, to the
// warm-start file. A file that cannot be written is no fault: the next
// start-up reads the profile.
void keepWarmStart(const platform::ProfileStamp& stamp) noexcept;

}  // namespace quelldex::catalogue
