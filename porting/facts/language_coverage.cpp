// Looking languages up in the generated table, and which of them a
// character set covers.
#include "facts/language_table.hpp"

#include <algorithm>
#include <cstring>

namespace quelldex::facts {

namespace {

// Only the tag asked for goes through this, since the table's tags are already lower case with
// '-'. ASCII letters alone change, whatever the locale.
char folded(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c == '_' ? '-' : c;
}

// The tags compared as the table orders them (bytewise), `tag` folded.
int compareFolded(const char* tableTag, std::string_view tag) {
    std::size_t i = 0;
    for (; tableTag[i] && i < tag.size(); ++i) {
        const auto a = static_cast<unsigned char>(tableTag[i]);
        const auto b = static_cast<unsigned char>(folded(tag[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    // At least one tag has run out here, and the longer sorts later: the table's "zh-tw" against
    // "zh" gives 1, its "zh" against "zh-tw" gives -1.
    if (tableTag[i]) return 1;
    return i < tag.size() ? -1 : 0;
}

// Whether every code point of `wanted` is in `have`; both ascending.
bool holdsAll(const CodePages& have, std::span<const CodePage> wanted) {
    auto at = have.begin();
    for (const CodePage& page : wanted) {
        // The search resumes at the page last found, which is right only because both lists ascend
        // by index.
        at = std::lower_bound(at, have.end(), page.index,
                              [](const CodePage& p, std::uint32_t index) { return p.index < index; });
        if (at == have.end() || at->index != page.index) return false;
        for (std::size_t i = 0; i < page.bits.size(); ++i)
            if (page.bits[i] & ~at->bits[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint16_t> languageIndex(std::string_view tag) noexcept {
    const std::span<const Language> table = languageTable();
    std::size_t low = 0, high = table.size();
    // A match, if there is one, stays within [low, high), which holds only while the table ascends
    // in compareFolded's byte order.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = compareFolded(table[middle].tag, tag);
        if (order == 0) return static_cast<std::uint16_t>(middle);
        if (order < 0) low = middle + 1;
        else high = middle;
    }
    return std::nullopt;
}

std::vector<std::uint16_t> languagesCovered(const CodePages& charset) {
    std::vector<std::uint16_t> covered;
    // Without this an empty set would still cover a language that has no pages, as holdsAll finds
    // nothing missing there.
    if (charset.empty()) return covered;
    const std::span<const Language> table = languageTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (holdsAll(charset, pagesOf(table[i]))) covered.push_back(static_cast<std::uint16_t>(i));
    return covered;
}

}  // namespace quelldex::facts
