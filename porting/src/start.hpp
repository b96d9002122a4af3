// The implicit start: the wider interface loads its configuration and fonts
// on the first call that needs them; so does the porting library.
#pragma once

namespace quelldex::porting {

// Starts the library (FcInit) when it has not started; true when it runs.
// Every call of the porting library that reads the fonts comes here first,
// so that a program that never calls FcInit still finds its fonts.
bool ensureStarted() noexcept;

// Runs `stop` (what FcFini does) under the start's lock, after which the
// next call that needs the fonts starts the library again. No start runs
// meanwhile.
void stopStarted(void (*stop)()) noexcept;

// Reads the marker that tells a program built with the porting library
// ("quelldex-porting <version>"), so that every program that starts the
// library or makes a pattern links it and no linker drops it.
void touchMarker() noexcept;

}  // namespace quelldex::porting
