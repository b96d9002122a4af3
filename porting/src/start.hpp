// The implicit start: the wider interface loads its configuration and fonts
// on the first call that needs them; so does the porting library.
#pragma once

namespace quelldex::porting {

// Starts the library (FcInit) when it has not started; true when it runs.
// Every call of the porting library that reads the fonts comes here first,
// so that a program that never calls FcInit still finds its fonts.
bool ensureStarted() noexcept;

}  // namespace quelldex::porting
