// Helpers shared by the reliability tests.
#pragma once

#include "test_profile.hpp"

#include <string>
#include <vector>

namespace quelldex::testing {

// SQLite's own verdict on the profile file: "ok" when it is sound. Opens
// it read-write, so a journal that a killed writer left is rolled back.
std::string integrityCheck(const std::string& file);

// True when `part` is `whole` with some elements left out, order kept.
template <typename T> bool isSubsequence(const std::vector<T>& part, const std::vector<T>& whole) {
    std::size_t at = 0;
    for (const T& item : part) {
        while (at < whole.size() && !(whole[at] == item)) ++at;
        if (at == whole.size()) return false;
        ++at;
    }
    return true;
}

// A line the figures in docs/testing.md are read from: "[figures] name: value".
void reportFigure(const std::string& name, long value);

}  // namespace quelldex::testing
