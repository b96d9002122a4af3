// The tool's view of the user profile: the font registrations as the
// library will read them, and the checks every command makes first.
#pragma once

#include "tool_error.hpp"

#include "catalogue/registrations.hpp"
#include "platform/profile_maintenance.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

// The library's rules for the registrations, which the tool reports on.
using catalogue::kFontsApp;
using catalogue::kKeyListSize;
using catalogue::kLongestServedPath;

// Throws ToolError when no profile location can be formed, when the file
// there is not a profile database (such a file is never read or written),
// or when it cannot be read now, naming the cause. Returns the profile's
// path.
std::string requireUsableProfile();

// Why the profile could not be used, in words: "locked by another process",
// "no permission", "damaged", "no space left on the device", ...
std::string describeFault(platform::ProfileFault fault);

// The error for a read or write of the profile that failed: "cannot read
// the profile 'FILE': CAUSE", the cause being the last fault the profile
// layer met.
ToolError readError();
ToolError writeError();

// The value of `key` as bytes, or nothing when the key does not exist.
// Throws ToolError when the profile cannot be read.
std::optional<std::string> readValue(const char* app, const std::string& key);

// Every key of `app` in enumeration order. Throws ToolError when the
// profile cannot be read.
std::vector<std::string> listKeys(const char* app);

struct Registration {
    std::string key;
    std::string path;    // the value as registered, up to its first NUL
    bool served = true;  // false: the library's key list has no room for it
};

// The "PM_Fonts" registrations in the order the library enumerates them.
std::vector<Registration> registrations();

// For each key, in order, whether the library's start-up scan reaches it:
// only names that fit the key list whole, each with its NUL, are served. An empty name cannot be listed at all.
std::vector<bool> servedKeys(const std::vector<std::string>& keys);

// The file the library opens for a registered value: a value beginning with
// a backslash gets the boot drive's letter and a colon in front, and a
// metrics file ".OFM" (any case) is read from its outline file ".PFB".
std::string openedPath(const std::string& value);

}  // namespace quelldex::tool
