#include "catalogue/family_index.hpp"

#include "catalogue/catalogue.hpp"
#include "platform/key_index.hpp"

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

namespace quelldex::catalogue {

namespace {

constexpr std::size_t kStandIns = std::size(kStandInNames);

struct FamilyIndex {
    std::vector<FirstOfEachStyle> families;   // in the order their first font was met
    KeyIndex byName;                          // into families
    FirstOfEachStyle standIns[kStandIns] = {};

    // A group's family is its first font's, whichever class that font is.
    static std::string_view nameOf(const FirstOfEachStyle& group) noexcept {
        for (const CatalogueEntry* entry : group.first)
            if (entry) return entry->record.family;
        return {};
    }
    auto nameAt() const noexcept {
        return [this](std::uint32_t at) { return nameOf(families[at]); };
    }
};

// Live from indexFamilies() to dropFamilyIndex(), like the entries it
// points at.
FamilyIndex* builtIndex = nullptr;

void keepFirst(FirstOfEachStyle& group, unsigned styleClass, const CatalogueEntry* entry) noexcept {
    if (!group.first[styleClass]) group.first[styleClass] = entry;
}

// One pass in catalogue order: the first entry met of a class is the first
// of its group. Which stand-ins a family holds is found once per family.
// Throws std::bad_alloc.
void fill(FamilyIndex& index) {
    std::vector<std::uint8_t> standInsOf;   // per family, a bit per stand-in
    for (const CatalogueEntry* entry = catalogueHead(); entry; entry = entry->next) {
        const std::string_view family = entry->record.family;
        const std::size_t hash = KeyIndex::hash(family);
        std::uint32_t at = index.byName.find(family, hash, index.nameAt());
        if (at == KeyIndex::kNone) {
            index.byName.reserveOneMore(index.nameAt());
            index.families.push_back({});
            std::uint8_t holds = 0;
            for (std::size_t s = 0; s < kStandIns; ++s)
                if (std::strstr(entry->record.family, kStandInNames[s])) holds |= static_cast<std::uint8_t>(1u << s);
            standInsOf.push_back(holds);
            at = static_cast<std::uint32_t>(index.families.size() - 1);
            index.byName.insert(hash, at);
        }
        const unsigned styleClass = styleClassOf(entry->record);
        keepFirst(index.families[at], styleClass, entry);
        for (std::size_t s = 0; s < kStandIns; ++s)
            if (standInsOf[at] & (1u << s)) keepFirst(index.standIns[s], styleClass, entry);
    }
    index.families.shrink_to_fit();
}

}  // namespace

void indexFamilies() noexcept {
    dropFamilyIndex();
    FamilyIndex* index = new (std::nothrow) FamilyIndex;
    if (!index) return;
    try {
        fill(*index);
    } catch (...) {
        // Matching passes over the catalogue instead.
        delete index;
        return;
    }
    builtIndex = index;
}

void dropFamilyIndex() noexcept {
    delete builtIndex;
    builtIndex = nullptr;
}

bool familyIndexReady() noexcept { return builtIndex != nullptr; }

const FirstOfEachStyle* fontsOfFamily(const char* family) noexcept {
    const std::string_view name = family;
    const std::uint32_t at = builtIndex->byName.find(name, KeyIndex::hash(name), builtIndex->nameAt());
    return at == KeyIndex::kNone ? nullptr : &builtIndex->families[at];
}

const FirstOfEachStyle& fontsOfStandIn(StandIn standIn) noexcept {
    return builtIndex->standIns[static_cast<std::size_t>(standIn)];
}

}  // namespace quelldex::catalogue
