// FcCharSet: pages of 256 code points, each a bitmap of eight 32-bit words,
// the layout FcCharSetFirstPage and FcCharSetNextPage hand out. A null set
// reads as the empty one; calls that change a set refuse null.
#include "char_set.hpp"

#include "c_boundary.hpp"

#include <array>
#include <atomic>
#include <bit>
#include <map>
#include <memory>

namespace quelldex::porting {

namespace {

constexpr FcChar32 kLastCodePoint = 0x10FFFF;

using Page = std::array<FcChar32, FC_CHARSET_MAP_SIZE>;

struct CharSet {
    // Patterns share a set (a duplicate, a prepared font), and threads may
    // destroy their own patterns at once.
    std::atomic<int> references{1};
    std::map<FcChar32, Page> pages;  // by code point / 256; no empty page is kept
};

CharSet* own(FcCharSet* set) { return reinterpret_cast<CharSet*>(set); }
const CharSet* own(const FcCharSet* set) { return reinterpret_cast<const CharSet*>(set); }
FcCharSet* handle(CharSet* set) { return reinterpret_cast<FcCharSet*>(set); }

bool pageEmpty(const Page& page) {
    for (FcChar32 word : page)
        if (word) return false;
    return true;
}

const Page* pageOf(const CharSet* set, FcChar32 key) {
    if (!set) return nullptr;
    const auto found = set->pages.find(key);
    return found == set->pages.end() ? nullptr : &found->second;
}

// Sums `combine(a's word, b's word)`'s bits over every page of `a`.
template <typename Combine> FcChar32 countOver(const FcCharSet* a, const FcCharSet* b, Combine combine) {
    if (!a) return 0;
    FcChar32 count = 0;
    for (const auto& [key, page] : own(a)->pages) {
        const Page* other = pageOf(own(b), key);
        for (std::size_t i = 0; i < page.size(); ++i)
            count += static_cast<FcChar32>(std::popcount(combine(page[i], other ? (*other)[i] : 0u)));
    }
    return count;
}

// A new set whose page words are `combine(a's, b's)`, over the pages of
// both; null when memory runs out.
template <typename Combine> FcCharSet* combined(const FcCharSet* a, const FcCharSet* b, Combine combine) {
    return atBoundary(
        [&]() -> FcCharSet* {
            auto result = std::make_unique<CharSet>();
            for (const CharSet* from : {own(a), own(b)}) {
                if (!from) continue;
                for (const auto& entry : from->pages) {
                    const FcChar32 key = entry.first;
                    if (result->pages.count(key)) continue;
                    const Page* pa = pageOf(own(a), key);
                    const Page* pb = pageOf(own(b), key);
                    Page page{};
                    for (std::size_t i = 0; i < page.size(); ++i)
                        page[i] = combine(pa ? (*pa)[i] : 0u, pb ? (*pb)[i] : 0u);
                    if (!pageEmpty(page)) result->pages.emplace(key, page);
                }
            }
            return handle(result.release());
        },
        static_cast<FcCharSet*>(nullptr));
}

// The first page at or after the page of *next, copied into `map`; *next
// becomes the code point after that page.
FcChar32 pageFrom(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE], FcChar32* next) {
    if (!a || !map || !next) return FC_CHARSET_DONE;
    const auto found = own(a)->pages.lower_bound(*next >> 8);
    if (found == own(a)->pages.end()) return FC_CHARSET_DONE;
    for (std::size_t i = 0; i < found->second.size(); ++i) map[i] = found->second[i];
    const FcChar32 base = found->first << 8;
    *next = base + 256;
    return base;
}

}  // namespace

void retainCharSet(const FcCharSet* set) noexcept {
    if (set) const_cast<CharSet*>(own(set))->references.fetch_add(1, std::memory_order_relaxed);
}

void releaseCharSet(const FcCharSet* set) noexcept {
    CharSet* owned = const_cast<CharSet*>(own(set));
    if (owned && owned->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete owned;
}

FcCharSet* charSetOfPages(std::span<const facts::CodePage> pages) noexcept {
    return atBoundary(
        [pages]() -> FcCharSet* {
            auto set = std::make_unique<CharSet>();
            for (const facts::CodePage& page : pages) {
                Page bits{};
                for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = page.bits[i];
                if (!pageEmpty(bits) && page.index <= (kLastCodePoint >> 8)) set->pages.emplace_hint(set->pages.end(), page.index, bits);
            }
            return handle(set.release());
        },
        static_cast<FcCharSet*>(nullptr));
}

FcChar32 missingFromCharSet(const FcCharSet* set, std::span<const facts::CodePage> pages) noexcept {
    FcChar32 missing = 0;
    for (const facts::CodePage& page : pages) {
        const Page* have = pageOf(own(set), page.index);
        for (std::size_t i = 0; i < page.bits.size(); ++i)
            missing += static_cast<FcChar32>(std::popcount(page.bits[i] & ~(have ? (*have)[i] : 0u)));
    }
    return missing;
}

}  // namespace quelldex::porting

using namespace quelldex::porting;

extern "C" FcCharSet* FcCharSetCreate(void) noexcept {
    return atBoundary([]() -> FcCharSet* { return handle(new CharSet); }, static_cast<FcCharSet*>(nullptr));
}

extern "C" FcCharSet* FcCharSetNew(void) noexcept { return FcCharSetCreate(); }

extern "C" void FcCharSetDestroy(FcCharSet* fcs) noexcept { releaseCharSet(fcs); }

extern "C" FcCharSet* FcCharSetCopy(FcCharSet* src) noexcept {
    retainCharSet(src);
    return src;
}

extern "C" FcBool FcCharSetAddChar(FcCharSet* fcs, FcChar32 ucs4) noexcept {
    if (!fcs || ucs4 > kLastCodePoint) return FcFalse;
    return atBoundary(
        [&] {
            own(fcs)->pages[ucs4 >> 8][(ucs4 & 0xFF) >> 5] |= FcChar32{1} << (ucs4 & 31);
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcBool FcCharSetDelChar(FcCharSet* fcs, FcChar32 ucs4) noexcept {
    if (!fcs) return FcFalse;
    const auto found = own(fcs)->pages.find(ucs4 >> 8);
    if (found == own(fcs)->pages.end()) return FcTrue;
    found->second[(ucs4 & 0xFF) >> 5] &= ~(FcChar32{1} << (ucs4 & 31));
    if (pageEmpty(found->second)) own(fcs)->pages.erase(found);
    return FcTrue;
}

extern "C" FcBool FcCharSetHasChar(const FcCharSet* fcs, FcChar32 ucs4) noexcept {
    const Page* page = pageOf(own(fcs), ucs4 >> 8);
    return page && ((*page)[(ucs4 & 0xFF) >> 5] >> (ucs4 & 31) & 1) ? FcTrue : FcFalse;
}

extern "C" FcChar32 FcCharSetCount(const FcCharSet* a) noexcept {
    return countOver(a, nullptr, [](FcChar32 x, FcChar32) { return x; });
}

extern "C" FcChar32 FcCharSetIntersectCount(const FcCharSet* a, const FcCharSet* b) noexcept {
    return countOver(a, b, [](FcChar32 x, FcChar32 y) { return x & y; });
}

extern "C" FcChar32 FcCharSetSubtractCount(const FcCharSet* a, const FcCharSet* b) noexcept {
    return countOver(a, b, [](FcChar32 x, FcChar32 y) { return x & ~y; });
}

extern "C" FcBool FcCharSetIsSubset(const FcCharSet* a, const FcCharSet* b) noexcept {
    return FcCharSetSubtractCount(a, b) == 0 ? FcTrue : FcFalse;
}

extern "C" FcBool FcCharSetEqual(const FcCharSet* a, const FcCharSet* b) noexcept {
    return FcCharSetIsSubset(a, b) && FcCharSetIsSubset(b, a) ? FcTrue : FcFalse;
}

extern "C" FcCharSet* FcCharSetIntersect(const FcCharSet* a, const FcCharSet* b) noexcept {
    return combined(a, b, [](FcChar32 x, FcChar32 y) { return x & y; });
}

extern "C" FcCharSet* FcCharSetUnion(const FcCharSet* a, const FcCharSet* b) noexcept {
    return combined(a, b, [](FcChar32 x, FcChar32 y) { return x | y; });
}

extern "C" FcCharSet* FcCharSetSubtract(const FcCharSet* a, const FcCharSet* b) noexcept {
    return combined(a, b, [](FcChar32 x, FcChar32 y) { return x & ~y; });
}

// All of b's pages are made before any is merged, so that running out of
// memory leaves `a` as it was.
extern "C" FcBool FcCharSetMerge(FcCharSet* a, const FcCharSet* b, FcBool* changed) noexcept {
    if (!a) return FcFalse;
    return atBoundary(
        [&] {
            const FcChar32 added = FcCharSetSubtractCount(b, a);
            if (added) {
                std::map<FcChar32, Page> merged = own(a)->pages;
                for (const auto& [key, page] : own(b)->pages) {
                    Page& into = merged[key];
                    for (std::size_t i = 0; i < page.size(); ++i) into[i] |= page[i];
                }
                own(a)->pages.swap(merged);
            }
            if (changed) *changed = added ? FcTrue : FcFalse;
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcChar32 FcCharSetFirstPage(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE],
                                       FcChar32* next) noexcept {
    FcChar32 start = 0;
    const FcChar32 base = pageFrom(a, map, &start);
    if (next) *next = start;
    return base;
}

extern "C" FcChar32 FcCharSetNextPage(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE],
                                      FcChar32* next) noexcept {
    return pageFrom(a, map, next);
}
