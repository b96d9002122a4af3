// Heap held by the catalogue: what a started library keeps per font.
#pragma once

namespace quelldex::bench {

// Heap bytes in use after FcInit minus before it, divided by n, for the
// profile of size n with a fresh cache. The library is stopped again
// before returning.
double heapBytesPerFont(int n);

}  // namespace quelldex::bench
