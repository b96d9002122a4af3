// The tool's commands. Each writes its answer to standard output, returns
// the exit status, and throws ToolError for anything it cannot do.
#pragma once

#include "tool_error.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quelldex::tool {

struct RegisterOptions {
    std::vector<std::string> paths;  // files and folders
    std::optional<std::string> key;  // for a single file only
    bool replace = false;
    bool nameKeys = false;  // keys from family and style rather than compact ones
    bool verbose = false;   // name every file a walk skipped, and why
    bool system = false;    // the machine's and the user's font folders too
};
ExitStatus registerCommand(const RegisterOptions& options);

ExitStatus unregisterCommand(const std::vector<std::string>& keys);

ExitStatus compactCommand();

ExitStatus fontsCommand(bool json, bool unservedOnly);

struct MatchOptions {
    std::string pattern;
    bool verbose = false;
    bool json = false;
};
ExitStatus matchCommand(const MatchOptions& options);

ExitStatus listCommand(const std::optional<std::string>& family, bool json);

// --clear removes every record; --prune those whose key no registration
// names.
ExitStatus cacheCommand(bool clear, bool prune, bool json);

struct CheckClientOptions {
    std::vector<std::string> files;  // executables or shared libraries
    bool json = false;
};
ExitStatus checkClientCommand(const CheckClientOptions& options);

}  // namespace quelldex::tool
