// Compact registration keys. The library reads the registrations' key names
// into a fixed 4096-byte list, each with its NUL: keys of one or two
// characters leave room for several times as many fonts as readable names
// (docs/profile-format.md, "Known limits"). The family and style live in
// the font and in its cache record, so nothing is lost.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace quelldex::tool {

// The index-th compact key: "A".."Z", "0".."9", then "AA".."99", then three
// characters, and so on: shortest first.
std::string compactKey(std::size_t index);

// Hands out the shortest compact keys that are not taken yet.
class CompactKeys {
public:
    explicit CompactKeys(const std::vector<std::string>& taken) : taken_(taken.begin(), taken.end()) {}
    std::string next();

private:
    std::unordered_set<std::string> taken_;
    std::size_t index_ = 0;
};

}  // namespace quelldex::tool
