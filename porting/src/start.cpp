#include "start.hpp"

#include <fontconfig/fontconfig.h>

namespace quelldex::porting {

namespace {

// Tells a program built with the porting library from one built against
// libquelldex alone (`quelldex check-client` looks for it).
[[gnu::used]] constexpr char kMarker[] = "quelldex-porting " QUELLDEX_VERSION;

}  // namespace

// A read the compiler must make, of the marker's own symbol, keeps it in
// the program, with --gc-sections too.
void touchMarker() noexcept { [[maybe_unused]] const char head = *static_cast<const volatile char*>(kMarker); }

// FcInit itself returns at once while the library runs, and after FcFini
// it starts again, as the wider interface's next call would.
bool ensureStarted() noexcept {
    touchMarker();
    return FcInit() == FcTrue;
}

}  // namespace quelldex::porting
