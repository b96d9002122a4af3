// Usage errors in the tool's own words, one line each:
//   quelldex match: unknown option '--jsn' (did you mean --json?); see quelldex match --help
// from the argument library's errors and from a command's own refusals (a
// malformed pattern or format).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace quelldex::tool {

// The command the error is about: the last one on the command line, or
// null when none was recognised.
const CLI::App* commandOf(const CLI::App& tool);

// The line for an error of the argument library while it read the command
// line of `tool`, naming the option or word at fault and, where one is
// close, the option or command most likely meant.
std::string usageErrorLine(const CLI::App& tool, const CLI::ParseError& error);

// The line for a usage error that `command` (null: the tool itself) found
// in what it was given.
std::string usageErrorLine(const CLI::App* command, const std::string& message);

}  // namespace quelldex::tool
