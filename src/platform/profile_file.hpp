// The profile's file: where it lives, and how a new one is made (with the
// table of profile_table_form.hpp). Private to the platform layer, for the
// store (profile_store.hpp).
#pragma once

#include "platform/profile_faults.hpp"

#include "profile_location/profile_location.hpp"

#include <string>

namespace quelldex::platform {

// Where the profile lives (profile_location.hpp; profilePath() in
// profile_maintenance.hpp tells the tool).
using profile_location::ProfileLocation;
using profile_location::profileLocation;

// Makes the profile at `location` when no file is there: its folders first
// when the location is the default one, then the database, built beside the
// file under a private name and linked into place only when complete, so
// that no process ever sees a half-made profile. link() refuses to replace,
// so a profile that another process created meanwhile is kept, and so is any
// other file that appeared there. True when a file is there now; otherwise
// *fault says why. Throws std::bad_alloc.
bool makeProfileFile(const ProfileLocation& location, ProfileFault* fault);

// Removes the drafts that writers killed mid-way left beside `path`: a
// draft is named `path` + ".new-" + its writer's process ID, and one whose
// process is gone will never be finished. Throws std::bad_alloc.
void removeStaleDrafts(const std::string& path);

// A file: URI for `path`, with the characters URIs reserve escaped. Throws
// std::bad_alloc.
std::string fileUri(const std::string& path, const char* query);

// stat() and lstat() succeed: a link to nothing exists as an entry only.
bool fileExists(const std::string& path) noexcept;
bool entryExists(const std::string& path) noexcept;
// A symbolic link whose target does not exist.
bool danglingLink(const std::string& path) noexcept;

}  // namespace quelldex::platform
