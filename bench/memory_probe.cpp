#include "memory_probe.hpp"

#include "bench_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <malloc.h>

namespace quelldex::bench {

namespace {

// Bytes the program holds from the C heap: small blocks from the arenas
// and large ones mapped on their own.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace

double heapBytesPerFont(int n) {
    useProfile(n);
    // A first start brings the cache up to date and lets SQLite and
    // FreeType make their once-per-process allocations, which a font does
    // not cost.
    FcInit();
    FcFini();
    const double before = heapInUse();
    FcInit();
    const double after = heapInUse();
    FcFini();
    return (after - before) / n;
}

}  // namespace quelldex::bench
