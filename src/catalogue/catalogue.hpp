// The per-process font catalogue: every font that the start-up scan brought
// in, in the order the profile listed their registrations. Entries live from
// FcInit to FcFini; patterns point at them without owning them.
#pragma once

#include "catalogue/font_reader.hpp"
#include "catalogue/font_record.hpp"

#include <cstddef>

namespace quelldex::catalogue {

struct EntryBlock;   // storage for entries, see catalogue.cpp

// The process's catalogue: the font reader the start-up reads fonts with,
// and the entries it brought in.
struct Catalogue {
    bool started = false;             // from start() to stop()
    FontReader reader;                // started when the first font must be read, until stop()
    CatalogueEntry* head = nullptr;
    CatalogueEntry* tail = nullptr;
    EntryBlock* blocks = nullptr;     // every block the entries live in, newest first
    std::size_t slots = 0;            // in all blocks, used or not
};

Catalogue& theCatalogue() noexcept;

// The first entry, or null when the catalogue is empty (before FcInit too).
inline const CatalogueEntry* catalogueHead() noexcept { return theCatalogue().head; }

// Storage for one entry, not yet in the catalogue: the caller fills its
// record and either links it with linkEntry() or leaves it unused. Entries
// are taken in blocks of many rather than one allocation each; a block, and
// the room it leaves unused, is held until releaseCatalogue(). Null when no
// memory is left.
CatalogueEntry* allocateEntry() noexcept;

// Appends `entry`, from allocateEntry() and not yet linked, as it is. Its
// names are the catalogue's only once upperCaseNames() ran on it, which
// must happen before FcInit returns.
void linkEntry(CatalogueEntry* entry) noexcept;
void upperCaseNames(CatalogueEntry& entry) noexcept;

// Moves the linked entries into blocks of their own and frees the old ones,
// giving back the slots that no entry uses. Only while no pattern points
// into the catalogue. When memory runs short the catalogue stays as it was.
void compactCatalogue() noexcept;

// Frees every entry and every block, and leaves the catalogue empty.
void releaseCatalogue() noexcept;

}  // namespace quelldex::catalogue
