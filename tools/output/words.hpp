// Small pieces of the tool's messages: a quoted text, a list of names cut
// short, and the name a mistyped word most likely meant.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

// "\"text\"", for names in messages.
std::string doubleQuoted(std::string_view text);

// "A, B, C and 4 more": the first `most` words joined by commas.
std::string joined(const std::vector<std::string>& words, std::size_t most);

// The candidate a user most likely meant by `typed`: the one fewest edits
// away (a letter added, dropped, changed, or two swapped; letter case does
// not count), when those edits are few for the word's length, or the one
// that `typed` begins, when it is three letters or more. Nothing when no
// candidate is close.
std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string>& candidates);

}  // namespace quelldex::tool
