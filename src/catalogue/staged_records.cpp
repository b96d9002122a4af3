#include "catalogue/staged_records.hpp"

#include "catalogue/catalogue.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace quelldex::catalogue {

namespace {

// Room for `more` elements, growing geometrically as push_back does.
template <typename T> void makeRoom(std::vector<T>& vector, std::size_t more) {
    if (vector.capacity() - vector.size() < more)
        vector.reserve(std::max(vector.size() + more, 2 * vector.capacity()));
}

}  // namespace

void StagedRecords::take(void* self, const char* key, std::size_t keyLength, const void* data,
                         std::size_t length) noexcept {
    if (length != sizeof(FontRecord)) return;
    try {
        static_cast<StagedRecords*>(self)->stage({key, keyLength}, data);
    } catch (...) {
        // Left to be read from the profile.
    }
}

std::size_t StagedRecords::slotOf(std::string_view key) const noexcept {
    const std::size_t mask = index_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask)
        if (index_[slot] == kEmpty || keyOf(staged_[index_[slot]]) == key) return slot;
}

void StagedRecords::stage(std::string_view key, const void* record) {
    std::size_t slot = index_.empty() ? 0 : slotOf(key);
    if (!index_.empty() && index_[slot] != kEmpty) return;

    // Room first, so that a shortage leaves everything as it was.
    if (2 * (staged_.size() + 1) > index_.size()) {
        std::vector<std::uint32_t> grown(std::max<std::size_t>(64, 2 * index_.size()), kEmpty);
        index_.swap(grown);
        for (std::uint32_t at = 0; at < staged_.size(); ++at) index_[slotOf(keyOf(staged_[at]))] = at;
        slot = slotOf(key);
    }
    makeRoom(staged_, 1);
    makeRoom(keys_, key.size());
    CatalogueEntry* entry = allocateEntry();
    if (!entry) return;

    std::memcpy(&entry->record, record, sizeof(FontRecord));
    terminateFields(entry->record);
    const std::size_t keyAt = keys_.size();
    keys_.insert(keys_.end(), key.begin(), key.end());
    staged_.push_back({keyAt, key.size(), entry});
    index_[slot] = static_cast<std::uint32_t>(staged_.size() - 1);
}

CatalogueEntry* StagedRecords::claim(std::string_view key) noexcept {
    if (index_.empty()) return nullptr;
    const std::uint32_t at = index_[slotOf(key)];
    if (at == kEmpty) return nullptr;
    CatalogueEntry* entry = staged_[at].entry;
    staged_[at].entry = nullptr;
    if (entry) ++claimed_;
    return entry;
}

}  // namespace quelldex::catalogue
