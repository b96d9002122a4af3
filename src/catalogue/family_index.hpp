// The catalogue's fonts by family, made once a start-up has filled the
// catalogue, so that a match finds its answer without passing over every
// font: a client asks for a font per text run or per style, and a pass
// costs in proportion to the catalogue on every call (docs/performance.md
// has the figures).
//
// A match ranks the fonts of one group (a family, or the families holding
// a stand-in's name) only by their style class, and keeps the first of the
// best: so the first font of each class in catalogue order is all a group
// needs to answer every request.
#pragma once

#include "catalogue/font_record.hpp"

#include <cstddef>
#include <cstring>

namespace quelldex::catalogue {

// The style classes a match tells apart: kBold plus kItalic. A font's class
// is its upper-cased style name's: BOLD makes it bold (SEMIBOLD and
// DEMIBOLD too), ITALIC italic (OBLIQUE does not). A request's class is its
// weight's and slant's: a weight above kBoldWeightsAbove (FC_WEIGHT_MEDIUM)
// asks for bold, a slant above 0 for italic. The library's one statement of
// these rules; the tool reads them through the maintenance interface.
inline constexpr unsigned kBold = 2, kItalic = 1;
inline constexpr std::size_t kStyleClasses = 4;
inline constexpr int kBoldWeightsAbove = 100;

// One pass over the style rather than a search for each word, each of
// which costs more on a short style than the pass (an index is made at
// every start-up).
inline unsigned styleClassOf(const char* style) noexcept {
    unsigned styleClass = 0;
    for (const char* at = style; *at && styleClass != (kBold | kItalic); ++at) {
        if (*at == 'B' && std::strncmp(at, "BOLD", 4) == 0) styleClass |= kBold;
        if (*at == 'I' && std::strncmp(at, "ITALIC", 6) == 0) styleClass |= kItalic;
    }
    return styleClass;
}
inline unsigned styleClassOf(const FontRecord& record) noexcept { return styleClassOf(record.style); }

inline unsigned requestedStyleClass(int weight, int slant) noexcept {
    return (weight > kBoldWeightsAbove ? kBold : 0u) | (slant > 0 ? kItalic : 0u);
}

// The first entry of each style class among a group's fonts, by class;
// null for a class the group lacks.
struct FirstOfEachStyle {
    const CatalogueEntry* first[kStyleClasses];
};

// The families a request for an absent family is served from; each is
// found in every catalogue family that contains its name.
enum class StandIn { Courier, Helvetica, TimesNewRoman };
inline constexpr const char* kStandInNames[] = {"COURIER", "HELVETICA", "TIMES NEW ROMAN"};

// The stand-in for a request whose family (upper case, or null for none)
// no font has: Courier for monospaced requests, Helvetica for sans-serif
// ones (the family mentions SWISS or SANS), Times New Roman for the rest.
StandIn standInFor(const char* family, bool monospaced) noexcept;

// Indexes the catalogue as it stands: every entry linked and its names
// upper-cased. The index lasts until the catalogue changes (compacting or
// releasing it drops the index). When memory runs short there is none.
void indexFamilies() noexcept;
void dropFamilyIndex() noexcept;
bool familyIndexReady() noexcept;

// The fonts whose family equals `family` (upper case), or null when none
// does. Only with the index ready: without it, an assertion where they are
// checked, and no font otherwise.
const FirstOfEachStyle* fontsOfFamily(const char* family) noexcept;

// The fonts whose family contains the stand-in's name (possibly none).
// Only with the index ready, as above.
const FirstOfEachStyle& fontsOfStandIn(StandIn standIn) noexcept;

}  // namespace quelldex::catalogue
