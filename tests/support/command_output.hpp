// Running another program of the build, as a shell command line, and
// reading what it printed.
#pragma once

#include <string>

namespace quelldex::testing {

// Standard output of `command`, run through the shell; "popen failed" when
// it could not be started.
std::string commandOutput(const std::string& command);

}  // namespace quelldex::testing
