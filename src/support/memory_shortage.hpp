// A count of the times the library ran short of memory where the shortage
// cost it something it serves: a font left out of the catalogue, or the
// registrations not read. A start-up compares the count before and after
// it to tell a catalogue that lost fonts to memory from one that is small;
// shortages the library works around with the same answers (an index it
// does without, a copy it reads past) are not counted.
#pragma once

#include <atomic>

namespace quelldex {

inline std::atomic<unsigned long>& memoryShortageCount() noexcept {
    static std::atomic<unsigned long> count{0};
    return count;
}

inline void noteMemoryShortage() noexcept { memoryShortageCount().fetch_add(1, std::memory_order_relaxed); }

inline unsigned long memoryShortages() noexcept { return memoryShortageCount().load(std::memory_order_relaxed); }

}  // namespace quelldex
