/*
 * Keeps cached records in catalogue entries until they are claimed by key. Key bytes lie end to
 * end in one vector, each slot records its key's start and length there, and the index maps a key
 * to its slot number. Slots are never removed, so those numbers stay valid.
 */
#include "catalogue/staged_records.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/name_cache.hpp"

#include <algorithm>

namespace quelldex::catalogue {

namespace {

// Room for `more` elements, growing geometrically as push_back does.
template <typename T> void makeRoom(std::vector<T>& vector, std::size_t more) {
    // With capacity 8, size 7 and 5 more wanted, this reserves max(12, 16) = 16.
    if (vector.capacity() - vector.size() < more)
        vector.reserve(std::max(vector.size() + more, 2 * vector.capacity()));
}

}  // namespace

void StagedRecords::take(void* self, const char* key, std::size_t keyLength, const void* data,
                         std::size_t length) noexcept {
    if (!isCachedRecord(length)) return;
    try {
        static_cast<StagedRecords*>(self)->stage({key, keyLength}, data);
    } catch (...) {
        // Left to be read from the profile.
    }
}

void StagedRecords::stage(std::string_view key, const void* record) {
    const std::size_t keyHash = KeyIndex::hash(key);
    if (index_.find(key, keyHash, keyAt()) != KeyIndex::kNone) return;

    // Room first, so that a shortage leaves everything as it was.
    index_.reserveOneMore(keyAt());
    makeRoom(staged_, 1);
    makeRoom(keys_, key.size());
    // Allocated after the reservations that can throw, so their failure cannot strand an entry
    // that no slot holds.
    CatalogueEntry* entry = allocateEntry();
    if (!entry) return;

    decodeCachedRecord(record, sizeof(FontRecord), entry->record);
    const std::size_t keyStart = keys_.size();
    keys_.insert(keys_.end(), key.begin(), key.end());
    staged_.push_back({keyStart, key.size(), entry});
    index_.insert(keyHash, static_cast<std::uint32_t>(staged_.size() - 1));
}

CatalogueEntry* StagedRecords::claim(std::string_view key) noexcept {
    const std::uint32_t at = index_.find(key, KeyIndex::hash(key), keyAt());
    if (at == KeyIndex::kNone) return nullptr;
    CatalogueEntry* entry = staged_[at].entry;
    // The slot and its index entry remain, so a second claim finds null and is not counted again.
    staged_[at].entry = nullptr;
    if (entry) ++claimed_;
    return entry;
}

}  // namespace quelldex::catalogue
