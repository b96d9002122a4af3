#include "catalogue/catalogue.hpp"

#include "catalogue/family_index.hpp"
#include "support/contract.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>


namespace quelldex::catalogue {

Catalogue& theCatalogue() noexcept {
    static Catalogue state;
    return state;
}

// A run of entry slots, allocated as one: the header, then `capacity`
// entries. Blocks chain so that releaseCatalogue() frees each once.
struct EntryBlock {
    EntryBlock* next;
    std::size_t capacity;
    std::size_t used;
    CatalogueEntry* slots() noexcept { return reinterpret_cast<CatalogueEntry*>(this + 1); }
};
static_assert(sizeof(EntryBlock) % alignof(CatalogueEntry) == 0);

namespace {

// Entries per block, at most: a start-up's thousand fonts take a few dozen
// allocations, and each block stays small enough to come from the heap
// rather than a mapping of its own, which would be fresh pages every time.
constexpr std::size_t kSlotsPerBlock = 64;

// A new block of `capacity` slots at the front of the chain; null when no
// memory is left, the chain then unchanged.
EntryBlock* addBlock(Catalogue& state, std::size_t capacity) noexcept {
    if (capacity > (SIZE_MAX - sizeof(EntryBlock)) / sizeof(CatalogueEntry)) return nullptr;
    auto* block = static_cast<EntryBlock*>(std::malloc(sizeof(EntryBlock) + capacity * sizeof(CatalogueEntry)));
    if (!block) return nullptr;
    *block = {state.blocks, capacity, 0};
    state.blocks = block;
    state.slots += capacity;
    return block;
}

}  // namespace

CatalogueEntry* allocateEntry() noexcept {
    Catalogue& state = theCatalogue();
    // Only the newest block can have room: the older ones were filled first.
    EntryBlock* block = state.blocks;
    if (!block || block->used == block->capacity) {
        // Blocks double up to kSlotsPerBlock, so a small catalogue holds
        // little unused room. A failed block leaves out at most the entry at
        // hand: one slot alone is tried before giving up.
        const std::size_t wanted = std::clamp<std::size_t>(state.slots, 1, kSlotsPerBlock);
        block = addBlock(state, wanted);
        if (!block && wanted > 1) block = addBlock(state, 1);
        if (!block) return nullptr;
    }
    return block->slots() + block->used++;
}

void upperCaseNames(CatalogueEntry& entry) noexcept {
    static_assert(kNameFieldSize % 8 == 0);
    upperCaseField(entry.record.family, kNameFieldSize);
    upperCaseField(entry.record.style, kNameFieldSize);
}

void linkEntry(CatalogueEntry* entry) noexcept {
    if (QUELLDEX_NEVER(!entry)) return;
    entry->next = nullptr;
    Catalogue& state = theCatalogue();
    (state.tail ? state.tail->next : state.head) = entry;
    state.tail = entry;
}

namespace {

void freeBlocks(EntryBlock* block) noexcept {
    while (block) {
        EntryBlock* following = block->next;
        std::free(block);
        block = following;
    }
}

}  // namespace

void compactCatalogue() noexcept {
    dropFamilyIndex();   // it points at the entries about to move
    Catalogue& state = theCatalogue();
    const Catalogue old = state;
    state.blocks = nullptr;
    state.slots = 0;
    state.head = state.tail = nullptr;
    for (const CatalogueEntry* entry = old.head; entry; entry = entry->next) {
        CatalogueEntry* moved = allocateEntry();
        if (!moved) {
            freeBlocks(state.blocks);
            state = old;
            return;
        }
        moved->record = entry->record;
        linkEntry(moved);
    }
    freeBlocks(old.blocks);
}

void releaseCatalogue() noexcept {
    dropFamilyIndex();
    Catalogue& state = theCatalogue();
    freeBlocks(state.blocks);
    state.blocks = nullptr;
    state.slots = 0;
    state.head = state.tail = nullptr;
}

}  // namespace quelldex::catalogue
