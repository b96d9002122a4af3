#include "catalogue/catalogue.hpp"

#include "platform/text.hpp"

#include <cstdlib>

namespace quelldex::catalogue {

GlobalState& globalState() noexcept {
    static GlobalState state;
    return state;
}

bool appendToCatalogue(const FontRecord& record) noexcept {
    auto* entry = static_cast<CatalogueEntry*>(std::malloc(sizeof(CatalogueEntry)));
    if (!entry) return false;
    entry->record = record;
    entry->next = nullptr;
    upperCaseInPlace(entry->record.family);
    upperCaseInPlace(entry->record.style);

    GlobalState& state = globalState();
    (state.tail ? state.tail->next : state.head) = entry;
    state.tail = entry;
    return true;
}

void releaseCatalogue() noexcept {
    GlobalState& state = globalState();
    for (CatalogueEntry* entry = state.head; entry;) {
        CatalogueEntry* following = entry->next;
        std::free(entry);
        entry = following;
    }
    state.head = state.tail = nullptr;
}

}  // namespace quelldex::catalogue
