// Starting and stopping the FreeType instance the catalogue reads fonts with.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quelldex::catalogue {

// The FreeType instance runs on an allocator that counts its failures.
// FreeType takes some parts of a font as optional (the name table, one
// name's conversion) and opens the face without them when memory runs out
// there; such a face looks like a font without names, and cached it would
// serve the font nameless for good. The count tells the two apart.
//
// startFreeType is FT_Init_FreeType on that allocator; it fails (non-zero)
// also when a default module could not be added, leaving nothing started.
FT_Error startFreeType(FT_Library* library) noexcept;
void stopFreeType(FT_Library library) noexcept;
// FreeType allocations failed so far: a call that leaves it unchanged met
// no shortage of memory.
unsigned long freeTypeAllocationFailures() noexcept;

}  // namespace quelldex::catalogue
