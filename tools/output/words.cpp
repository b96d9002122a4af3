#include "output/words.hpp"

#include <algorithm>

namespace quelldex::tool {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The optimal string alignment distance: insertions, deletions,
// substitutions and swaps of neighbours, each one edit.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = lowerAscii(a[i - 1]) == lowerAscii(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && lowerAscii(a[i - 1]) == lowerAscii(b[j - 2]) &&
                lowerAscii(a[i - 2]) == lowerAscii(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

bool beginsWith(std::string_view text, std::string_view start) {
    if (start.size() > text.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(start[i])) return false;
    return true;
}

}  // namespace

std::string doubleQuoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string joined(const std::vector<std::string>& words, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < words.size() && i < most; ++i) text += (i ? ", " : "") + words[i];
    if (words.size() > most) text += " and " + std::to_string(words.size() - most) + " more";
    return text;
}

std::optional<std::string> closestName(std::string_view typed, const std::vector<std::string>& candidates) {
    // Leading dashes are the option's form, not its name: "--jsn" is one
    // edit from "--json", and no more than "-x" is from "--x".
    auto name = [](std::string_view word) { return word.substr(std::min(word.find_first_not_of('-'), word.size())); };
    const std::string_view typedName = name(typed);
    if (typedName.empty()) return std::nullopt;
    // One edit for a short word, two from six letters on, three from nine.
    const std::size_t allowed = typedName.size() < 3 ? 0 : typedName.size() < 6 ? 1 : typedName.size() < 9 ? 2 : 3;
    const std::string* best = nullptr;
    std::size_t bestDistance = allowed + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(typedName, name(candidate));
        if (distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    if (best) return *best;
    if (typedName.size() >= 3)
        for (const std::string& candidate : candidates)
            if (beginsWith(name(candidate), typedName)) return candidate;
    return std::nullopt;
}

}  // namespace quelldex::tool
