// Matching: the one catalogue font that FcFontMatch answers a request with.
#pragma once

#include "pattern/pattern.hpp"

namespace quelldex::pattern {

// A new answer pattern naming the chosen font, or null when no font serves
// the request (FcResultNoMatch) or memory runs out (FcResultOutOfMemory);
// *result, when given, says which.
FcPattern* matchFont(const FcPattern* request, FcResult* result) noexcept;

// Through the catalogue's family index when it has one, else by passes
// over the catalogue: the same font either way. Null when no font serves
// the request.
const catalogue::CatalogueEntry* chooseFont(const FcPattern& request) noexcept;

// The same choice by passes over the whole catalogue, at most two, each
// ending at the first perfect score: what a catalogue without an index is
// matched by, and what the index's answers are checked against.
const catalogue::CatalogueEntry* chooseFontByScan(const FcPattern& request) noexcept;

}  // namespace quelldex::pattern
