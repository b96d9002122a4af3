// The name cache's records as a start-up reads them: each is copied once,
// straight from the profile into catalogue storage, and the scan then claims
// the one of each registration it brings in.
#pragma once

#include "catalogue/font_record.hpp"
#include "support/key_index.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quelldex::catalogue {

class StagedRecords {
public:
    StagedRecords() = default;
    StagedRecords(const StagedRecords&) = delete;
    StagedRecords& operator=(const StagedRecords&) = delete;

    // A taker for profileHandOverValues(): stages a value of a record's
    // length under its key, in an entry from allocateEntry() with its text
    // fields ended within bounds. A key already staged keeps its first value,
    // as a lookup in the profile finds the first row. A value of another
    // length, or one met when memory runs short, is not staged: the scan then
    // reads it from the profile.
    static void take(void* self, const char* key, std::size_t keyLength, const void* data,
                     std::size_t length) noexcept;

    // The entry staged for `key`, which is the caller's from then on (it is
    // never given out again); null when none is.
    CatalogueEntry* claim(std::string_view key) noexcept;

    // Staged entries no registration claimed: records of fonts no longer
    // registered, or of keys past the key list. Their slots stay taken.
    std::size_t unclaimed() const noexcept { return staged_.size() - claimed_; }

private:
    struct Staged {
        std::size_t keyAt, keyLength;   // in keys_
        CatalogueEntry* entry;          // null once claimed
    };
    std::string_view keyOf(const Staged& staged) const noexcept {
        return {keys_.data() + staged.keyAt, staged.keyLength};
    }
    auto keyAt() const noexcept {
        return [this](std::uint32_t at) { return keyOf(staged_[at]); };
    }
    // Throws std::bad_alloc.
    void stage(std::string_view key, const void* record);

    std::vector<char> keys_;
    std::vector<Staged> staged_;
    KeyIndex index_;   // into staged_
    std::size_t claimed_ = 0;
};

}  // namespace quelldex::catalogue
