// The per-process font catalogue: every font that the start-up scan brought
// in, in the order the profile listed their registrations. Entries live from
// FcInit to FcFini; patterns point at them without owning them.
#pragma once

#include "catalogue/font_record.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quelldex::catalogue {

struct GlobalState {
    FT_Library ftLibrary = nullptr;   // live from a successful FcInit to FcFini
    CatalogueEntry* head = nullptr;
    CatalogueEntry* tail = nullptr;
};

GlobalState& globalState() noexcept;

// The first entry, or null when the catalogue is empty (before FcInit too).
inline const CatalogueEntry* catalogueHead() noexcept { return globalState().head; }

// Appends a copy of `record` with its family and style upper-cased. False
// when no memory is left for the entry; the catalogue is then unchanged.
bool appendToCatalogue(const FontRecord& record) noexcept;

// Frees every entry and leaves the catalogue empty.
void releaseCatalogue() noexcept;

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
