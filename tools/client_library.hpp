// Which library the tool answers match and list through: the one the
// dynamic linker loaded for libquelldex.so.1, which LD_LIBRARY_PATH may
// have put before the installed one.
#pragma once

#include <string>

namespace quelldex::tool {

// The loaded library's path, and " (found through LD_LIBRARY_PATH)" when a
// folder of that variable holds it; "libquelldex, linked into the tool"
// when it is no library of its own. For the message that says a library
// failed: the user must learn which one.
std::string describeClientLibrary();

}  // namespace quelldex::tool
