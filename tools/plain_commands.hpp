// match and list with --plain: what a program linked with -lquelldex alone
// is answered, through the library's own calls, with notes on what the
// library makes of the pattern's text (it has no point size, no generic
// names, ...). Without --plain, match and list answer as a program built
// with the porting library does (match_command.cpp, list_command.cpp).
#pragma once

#include "commands.hpp"

namespace quelldex::tool {

ExitStatus plainMatchCommand(const MatchOptions& options);
ExitStatus plainListCommand(const ListOptions& options);

}  // namespace quelldex::tool
