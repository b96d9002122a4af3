// The interface's start and stop. Like every exported definition, each is
// one line: the work is the catalogue's, and the guard makes sure nothing
// unwinds into the C caller whatever that work does.
#include <fontconfig/fontconfig.h>

#include "catalogue/lifecycle.hpp"
#include "support/c_boundary.hpp"

using namespace quelldex;

extern "C" FcBool FcInit(void) noexcept {
    return guarded(FcFalse, [] { return catalogue::start() ? FcTrue : FcFalse; });
}

extern "C" void FcFini(void) noexcept { guarded(catalogue::stop); }

// Accepted and ignored: there is no configuration to reload, and the
// catalogue is the profile's as it stood at FcInit.
extern "C" FcBool FcInitReinitialize(void) noexcept { return FcTrue; }

extern "C" FcBool FcConfigUptoDate(FcConfig*) noexcept { return FcTrue; }
