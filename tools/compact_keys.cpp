/*
 * Turns an index into a key, shortest keys first, and hands out those not yet taken.
 */
#include "compact_keys.hpp"

namespace quelldex::tool {

namespace {
constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRadix = sizeof kCharacters - 1;
}  // namespace

std::string compactKey(std::size_t index) {
    std::size_t length = 1, count = kRadix;
    // Skips each shorter length whole: index 37 less the 36 single characters leaves 1 at length
    // 2, giving "AB".
    while (index >= count) {
        index -= count;
        ++length;
        count *= kRadix;
    }
    std::string key(length, kCharacters[0]);
    for (std::size_t at = length; at-- > 0; index /= kRadix) key[at] = kCharacters[index % kRadix];
    return key;
}

std::string CompactKeys::next() {
    for (;;) {
        std::string key = compactKey(index_++);
        // The insert both tests the key and reserves it.
        if (taken_.insert(key).second) return key;
    }
}

}  // namespace quelldex::tool
