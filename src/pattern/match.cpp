// Matching: choosing one catalogue font for a request.
#include "pattern/match.hpp"

#include "pattern/pattern.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/family_index.hpp"

#include <cstring>

namespace quelldex::pattern {

using catalogue::CatalogueEntry;
using catalogue::StandIn;

namespace {

constexpr int kPerfectScore = 3;

unsigned wantedClass(const FcPattern& request) noexcept {
    return catalogue::requestedStyleClass(request.weight, request.slant);
}

// 2 when the style's boldness agrees with the request, plus 1 when its
// slant does: boldness outweighs slant. The classes' bits are those
// weights, so the score is 3 less the bits in which they differ.
int styleScore(const CatalogueEntry& entry, unsigned wanted) noexcept {
    return kPerfectScore - static_cast<int>(catalogue::styleClassOf(entry.record) ^ wanted);
}

// The first entry with the best score among those that `belongs` accepts,
// in catalogue order; the scan ends at the first perfect score.
template <typename Belongs>
const CatalogueEntry* bestOf(const FcPattern& request, Belongs&& belongs) noexcept {
    const unsigned wanted = wantedClass(request);
    const CatalogueEntry* best = nullptr;
    int bestScore = -1;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next) {
        if (!belongs(*entry)) continue;
        const int score = styleScore(*entry, wanted);
        if (score > bestScore) {
            best = entry;
            bestScore = score;
            if (score == kPerfectScore) break;
        }
    }
    return best;
}

// The same answer from the first font of each style class: the score of a
// class is 3 less the bits in which it differs from the wanted class, so
// the classes in falling score order are the wanted one XOR 0, 1, 2, 3, and
// the first font of the best class present is the first of the best fonts.
const CatalogueEntry* bestOf(const FcPattern& request, const catalogue::FirstOfEachStyle& fonts) noexcept {
    const unsigned wanted = wantedClass(request);
    for (unsigned differs = 0; differs < catalogue::kStyleClasses; ++differs)
        if (const CatalogueEntry* entry = fonts.first[wanted ^ differs]) return entry;
    return nullptr;
}

// Requests for a family the catalogue lacks are served from a stand-in.
StandIn standInFor(const FcPattern& request) noexcept {
    return catalogue::standInFor(request.family, request.spacing == FC_MONO);
}

const CatalogueEntry* chooseFontByIndex(const FcPattern& request) noexcept {
    if (request.family) {
        if (const catalogue::FirstOfEachStyle* family = catalogue::fontsOfFamily(request.family))
            return bestOf(request, *family);
    }
    return bestOf(request, catalogue::fontsOfStandIn(standInFor(request)));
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

const CatalogueEntry* chooseFontByScan(const FcPattern& request) noexcept {
    if (request.family) {
        const CatalogueEntry* exact = bestOf(request, [&](const CatalogueEntry& entry) {
            return std::strcmp(entry.record.family, request.family) == 0;
        });
        if (exact) return exact;
    }
    const char* standIn = catalogue::kStandInNames[static_cast<std::size_t>(standInFor(request))];
    return bestOf(request, [&](const CatalogueEntry& entry) {
        return std::strstr(entry.record.family, standIn) != nullptr;
    });
}

const CatalogueEntry* chooseFont(const FcPattern& request) noexcept {
    return catalogue::familyIndexReady() ? chooseFontByIndex(request) : chooseFontByScan(request);
}

FcPattern* matchFont(const FcPattern* p, FcResult* result) noexcept {
    const CatalogueEntry* chosen = p ? chooseFont(*p) : nullptr;
    FcPattern* answer = chosen ? makeAnswer(*p, *chosen) : nullptr;
    // A font chosen and not answered for want of memory is no "no match":
    // a caller that tries another family next must not take one it got.
    // Either way the code is not FcResultMatch, so a caller that tests only
    // it never reads a null answer.
    if (result) *result = answer ? FcResultMatch : chosen ? FcResultOutOfMemory : FcResultNoMatch;
    return answer;
}

}  // namespace quelldex::pattern
