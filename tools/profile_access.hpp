// The tool's view of the user profile, through the library's maintenance
// interface: the checks every command makes first, and the reads that end
// the command with a one-line error when the profile cannot be read.
#pragma once

#include "output/tool_error.hpp"

#include <maintenance.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

using maintenance::kCacheApp;
using maintenance::kFontsApp;
using maintenance::kKeyListSize;
using maintenance::kLongestServedPath;
using maintenance::Registration;
using maintenance::StoredKey;

// Throws ToolError when no profile location can be formed, when the file
// there is not a profile database (such a file is never read or written),
// or when it cannot be read now, naming the cause. Another tool's table,
// which is read and never written, is said in a one-line warning. Returns
// the profile's path.
std::string requireUsableProfile();

// The same for a command that writes: another tool's table, and a damaged
// profile, are refused too, before anything is read.
std::string requireWritableProfile();

// For a command that has read the profile, before it shows what it read:
// when the profile is damaged, says so in one warning line, and what still
// works. The library serves what it can read of such a profile, and says
// nothing.
void warnIfDamaged();

// What a command says when the profile holds no registration at all (or
// does not exist yet): "no fonts are registered in 'FILE'; see quelldex
// register".
std::string noFontsRegistered();

// Why the profile could not be used, in words: "locked by another process",
// "no permission", "damaged", "no space left on the device", ...
std::string describeFault(maintenance::ProfileFault fault);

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
// The same, each as stored: text, or another tool's data.
std::vector<StoredKey> storedKeys(const char* app);

// The value of a stored key, in its own form, or nothing. Throws ToolError
// when the profile cannot be read.
std::optional<std::string> readStoredValue(const char* app, const StoredKey& key);

// The registrations in the order the library enumerates them. Throws
// ToolError when the profile cannot be read.
std::vector<Registration> registrations();

}  // namespace quelldex::tool
