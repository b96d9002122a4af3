// The tool's commands. Each writes its answer to standard output, returns
// the exit status, and throws ToolError for anything it cannot do.
#pragma once

#include "output/tool_error.hpp"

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

// `format`: each font printed through an OutputFormat (output/output_format.hpp)
// instead of the table.
ExitStatus fontsCommand(bool json, bool unservedOnly, const std::optional<std::string>& format);

// Patterns are the interface's text form (pattern_request.hpp). match and
// list answer as a program built with the porting library is answered, or
// with `plain` as one linked with -lquelldex alone (plain_commands.hpp).
// Notes on standard error, after the answer, each line "quelldex: note:
// ...", say what came in place of what the pattern asked, and with `plain`
// what the library made of the pattern's text.
struct MatchOptions {
    std::string pattern;
    bool plain = false;
    bool verbose = false;
    bool json = false;
    std::optional<std::string> format;
};
ExitStatus matchCommand(const MatchOptions& options);

struct ListOptions {
    std::optional<std::string> pattern;  // none: every font
    bool plain = false;
    bool json = false;
    std::optional<std::string> format;
};
ExitStatus listCommand(const ListOptions& options);

// --clear removes every record; --prune those whose key no registration
// names.
ExitStatus cacheCommand(bool clear, bool prune, bool json);

struct CheckClientOptions {
    std::vector<std::string> files;  // executables or shared libraries
    bool json = false;
};
ExitStatus checkClientCommand(const CheckClientOptions& options);

}  // namespace quelldex::tool
