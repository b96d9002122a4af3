#include "catalogue/family_index.hpp"

#include "catalogue/catalogue.hpp"
#include "support/contract.hpp"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quelldex::catalogue {

namespace {

constexpr std::size_t kStandIns = std::size(kStandInNames);
constexpr std::uint32_t kEmpty = UINT32_MAX;

// A name is hashed eight bytes at a time, for an index made at every
// start-up: the words before the one that holds its NUL, then that word
// with the bytes from the NUL on as zeros (a byte at a time, the hash is a
// chain of multiplies as long as the name). A catalogue name is read within
// its field; a request's name, which may end anywhere in memory, is read no
// further than its NUL.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

struct NameHash {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void add(std::uint64_t word) noexcept {
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    std::uint32_t value() const noexcept { return static_cast<std::uint32_t>(h ^ (h >> 32)); }
};

// A name that ends within a field of kNameFieldSize bytes.
std::uint32_t hashOfField(const char* field) noexcept {
    static_assert(kNameFieldSize % 8 == 0);
    NameHash hash;
    for (std::size_t at = 0; at < kNameFieldSize; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, field + at, 8);
        // The lowest flagged byte is the first zero (see upperCaseField).
        const std::uint64_t zero = (word - kOnes) & ~word & kHighs;
        if (!zero) {
            hash.add(word);
            continue;
        }
        hash.add(word & (((zero & (~zero + 1)) >> 7) - 1));
        break;
    }
    return hash.value();
}

// The same hash of a name anywhere in memory.
std::uint32_t hashOfText(const char* text, std::size_t length) noexcept {
    NameHash hash;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + at, 8);
        hash.add(word);
    }
    std::uint64_t last = 0;
    for (std::size_t i = at; i < length; ++i)
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * (i - at));
    hash.add(last);
    return hash.value();
}

// An open-addressing table of the families, kept at most half full. A slot
// holds its family's hash beside the family's position, so that a probe
// compares names only when the hashes agree.
struct Slot {
    std::uint32_t family = kEmpty;
    std::uint32_t hash = 0;
};

struct FamilyIndex {
    std::vector<FirstOfEachStyle> families;   // in the order their first font was met
    std::vector<Slot> slots;                  // a power of two long
    FirstOfEachStyle standIns[kStandIns] = {};

    // A family's name is its first font's, whichever class that font is.
    static const char* nameOf(const FirstOfEachStyle& family) noexcept {
        for (const CatalogueEntry* entry : family.first)
            if (entry) return entry->record.family;
        return "";
    }

    // The slot of `name`: its family's, or the empty one where it would go.
    Slot& slotOf(const char* name, std::uint32_t hash) noexcept {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.family == kEmpty ||
                (slot.hash == hash && std::strcmp(nameOf(families[slot.family]), name) == 0))
                return slot;
        }
    }

    // Room for one more family. Throws std::bad_alloc, the index unchanged.
    void makeRoom() {
        if (2 * (families.size() + 1) <= slots.size()) return;
        std::vector<Slot> grown(slots.empty() ? 16 : 2 * slots.size());
        const std::size_t mask = grown.size() - 1;
        for (const Slot& slot : slots) {
            if (slot.family == kEmpty) continue;
            std::size_t at = slot.hash & mask;
            while (grown[at].family != kEmpty) at = (at + 1) & mask;
            grown[at] = slot;
        }
        slots.swap(grown);
        families.reserve(slots.size() / 2);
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
    index.makeRoom();
    for (const CatalogueEntry* entry = catalogueHead(); entry; entry = entry->next) {
        const char* family = entry->record.family;
        const std::uint32_t hash = hashOfField(family);
        Slot* slot = &index.slotOf(family, hash);
        if (slot->family == kEmpty) {
            index.makeRoom();
            standInsOf.reserve(index.families.capacity());
            slot = &index.slotOf(family, hash);   // the table may have grown
            std::uint8_t holds = 0;
            for (std::size_t s = 0; s < kStandIns; ++s)
                if (std::strstr(family, kStandInNames[s])) holds |= static_cast<std::uint8_t>(1u << s);
            *slot = {static_cast<std::uint32_t>(index.families.size()), hash};
            index.families.push_back({});
            standInsOf.push_back(holds);
        }
        const unsigned styleClass = styleClassOf(entry->record);
        keepFirst(index.families[slot->family], styleClass, entry);
        if (const std::uint8_t holds = standInsOf[slot->family])
            for (std::size_t s = 0; s < kStandIns; ++s)
                if (holds & (1u << s)) keepFirst(index.standIns[s], styleClass, entry);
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
    if (QUELLDEX_NEVER(!builtIndex)) return nullptr;
    // Longer than a field holds: no font's family.
    const std::size_t length = strnlen(family, kNameFieldSize);
    if (length == kNameFieldSize) return nullptr;
    const Slot& slot = builtIndex->slotOf(family, hashOfText(family, length));
    return slot.family == kEmpty ? nullptr : &builtIndex->families[slot.family];
}

const FirstOfEachStyle& fontsOfStandIn(StandIn standIn) noexcept {
    static constexpr FirstOfEachStyle kNone = {};
    if (QUELLDEX_NEVER(!builtIndex)) return kNone;
    return builtIndex->standIns[static_cast<std::size_t>(standIn)];
}

StandIn standInFor(const char* family, bool monospaced) noexcept {
    if (monospaced) return StandIn::Courier;
    if (family && (std::strstr(family, "SWISS") || std::strstr(family, "SANS"))) return StandIn::Helvetica;
    return StandIn::TimesNewRoman;
}

}  // namespace quelldex::catalogue
