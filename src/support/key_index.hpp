// An open-addressing index over keys that live elsewhere: its slots hold
// positions in the owner's array, and keys are compared through the owner's
// keyAt(position). Kept at most half full, so probes stay short. Used where
// a start-up looks up thousands of keys and a node per key would cost an
// allocation each.
#pragma once

#include "support/contract.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quelldex {

class KeyIndex {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // FNV-1a, then a multiply to carry the high bits down into the slot
    // mask: the keys are short font names, for which the standard library's
    // hash costs more, and a start-up hashes each key more than once (the
    // snapshot, the staged records, their claims).
    static std::size_t hash(std::string_view key) noexcept {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 32 ^ h);
    }

    // The position of `key`, or kNone.
    template <typename KeyAt>
    std::uint32_t find(std::string_view key, std::size_t keyHash, KeyAt&& keyAt) const noexcept {
        if (slots_.empty()) return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = keyHash & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t at = slots_[slot];
            if (at == kNone || keyAt(at) == key) return at;
        }
    }

    // Makes room for one more key, rehashing through keyAt. Throws
    // std::bad_alloc, the index then unchanged.
    template <typename KeyAt> void reserveOneMore(KeyAt&& keyAt) {
        if (2 * (count_ + 1) <= slots_.size()) return;
        std::vector<std::uint32_t> grown(std::max<std::size_t>(16, 2 * slots_.size()), kNone);
        for (const std::uint32_t at : slots_)
            if (at != kNone) place(grown, hash(keyAt(at)), at);
        slots_.swap(grown);
    }

    // Indexes position `at` for a key not yet present; room must have been
    // made with reserveOneMore(). Without it (a full table would never end a
    // probe) the key is not indexed, and lookups miss it.
    void insert(std::size_t keyHash, std::uint32_t at) noexcept {
        if (QUELLDEX_NEVER(2 * (count_ + 1) > slots_.size())) return;
        place(slots_, keyHash, at);
        ++count_;
    }

private:
    static void place(std::vector<std::uint32_t>& slots, std::size_t keyHash, std::uint32_t at) noexcept {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = keyHash & mask;
        while (slots[slot] != kNone) slot = (slot + 1) & mask;
        slots[slot] = at;
    }

    std::vector<std::uint32_t> slots_;   // a power of two long
    std::size_t count_ = 0;
};

}  // namespace quelldex
