// Matching: choosing one catalogue font for a request.
#include "pattern/match.hpp"

#include "pattern/pattern.hpp"

#include "catalogue/catalogue.hpp"

#include <cstring>

namespace quelldex::pattern {

using catalogue::CatalogueEntry;

namespace {

constexpr int kPerfectScore = 3;

// 2 when the style's boldness agrees with the request, plus 1 when its
// slant does: boldness outweighs slant. SEMIBOLD and DEMIBOLD count as bold;
// OBLIQUE counts as upright.
int styleScore(const CatalogueEntry& entry, bool wantsBold, bool wantsItalic) noexcept {
    const bool bold = std::strstr(entry.record.style, "BOLD") != nullptr;
    const bool italic = std::strstr(entry.record.style, "ITALIC") != nullptr;
    return (bold == wantsBold ? 2 : 0) + (italic == wantsItalic ? 1 : 0);
}

// The first entry with the best score among those that `belongs` accepts,
// in catalogue order; the scan ends at the first perfect score.
template <typename Belongs>
const CatalogueEntry* bestOf(const FcPattern& request, Belongs&& belongs) noexcept {
    const bool wantsBold = request.weight > 100;
    const bool wantsItalic = request.slant > 0;
    const CatalogueEntry* best = nullptr;
    int bestScore = -1;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next) {
        if (!belongs(*entry)) continue;
        const int score = styleScore(*entry, wantsBold, wantsItalic);
        if (score > bestScore) {
            best = entry;
            bestScore = score;
            if (score == kPerfectScore) break;
        }
    }
    return best;
}

// Requests for a family the catalogue lacks are served from a stand-in:
// Courier for monospaced requests, Helvetica for sans-serif ones (the
// family mentions SWISS or SANS), Times New Roman for the rest.
const char* fallbackFamily(const FcPattern& request) noexcept {
    if (request.spacing == FC_MONO) return "COURIER";
    if (request.family && (std::strstr(request.family, "SWISS") || std::strstr(request.family, "SANS")))
        return "HELVETICA";
    return "TIMES NEW ROMAN";
}

const CatalogueEntry* chooseFont(const FcPattern& request) noexcept {
    if (request.family) {
        const CatalogueEntry* exact = bestOf(request, [&](const CatalogueEntry& entry) {
            return std::strcmp(entry.record.family, request.family) == 0;
        });
        if (exact) return exact;
    }
    const char* fallback = fallbackFamily(request);
    return bestOf(request, [&](const CatalogueEntry& entry) {
        return std::strstr(entry.record.family, fallback) != nullptr;
    });
}

// The answer copies the request's values and names the chosen font. When
// the family text cannot be copied, the answer has none of its own and
// reads back the chosen font's family.
FcPattern* makeAnswer(const FcPattern& request, const CatalogueEntry& chosen) noexcept {
    FcPattern* answer = createPattern();
    if (!answer) return nullptr;
    answer->family = request.family ? upperCaseCopy(request.family) : nullptr;
    answer->slant = request.slant;
    answer->weight = request.weight;
    answer->pixelSize = request.pixelSize;
    answer->spacing = request.spacing;
    answer->entry = &chosen;
    return answer;
}

}  // namespace

FcPattern* matchFont(const FcPattern* p, FcResult* result) noexcept {
    const CatalogueEntry* chosen = p ? chooseFont(*p) : nullptr;
    FcPattern* answer = chosen ? makeAnswer(*p, *chosen) : nullptr;
    // A failed allocation is reported as no match too: callers that test
    // only the result code must not read a null answer.
    if (result) *result = answer ? FcResultMatch : FcResultNoMatch;
    return answer;
}

}  // namespace quelldex::pattern
