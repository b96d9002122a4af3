#include "start.hpp"

#include <fontconfig/fontconfig.h>

namespace quelldex::porting {

namespace {

// Tells a program built with the porting library from one built against
// libquelldex alone (`quelldex check-client` looks for it). Every ported
// program that reads a font comes through ensureStarted(), which reads the
// marker, so no linker drops it, with --gc-sections neither.
[[gnu::used]] constexpr char kMarker[] = "quelldex-porting " QUELLDEX_VERSION;

}  // namespace

// FcInit itself returns at once while the library runs, and after FcFini
// it starts again, as the wider interface's next call would.
bool ensureStarted() noexcept {
    [[maybe_unused]] const char markerHead = *static_cast<const volatile char*>(kMarker);
    return FcInit() == FcTrue;
}

}  // namespace quelldex::porting
