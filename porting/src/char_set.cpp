// FcCharSet: pages of 256 code points in ascending order, each a bitmap of
// eight 32-bit words, the layout FcCharSetFirstPage and FcCharSetNextPage
// hand out. A null set reads as the empty one; calls that change a set
// refuse null and a constant (a font's) set.
#include "char_set.hpp"

#include "c_boundary.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <new>
#include <vector>

namespace quelldex::porting {

namespace {

// FcCharSetAddChar() refuses anything above this, which keeps the page indices it makes at or
// below 0x10FF.
constexpr FcChar32 kLastCodePoint = 0x10FFFF;

// One object serves two kinds of set: a program's, which owns its pages in `own`, and a constant
// one, which only looks at pages kept elsewhere. Readers go through pages(), which picks the right
// one, and so need not know the kind.
struct CharSet {
    // Patterns share a set (a duplicate, a prepared font), and threads may
    // destroy their own patterns at once.
    std::atomic<int> references{1};
    // Tested by the calls that change a set before they touch `own`, since pages() would not show
    // a change made there.
    bool constant = false;
    std::vector<CharPage> own;           // a program's set: ascending, no empty page
    std::span<const CharPage> borrowed;  // a constant set's
    std::uint64_t hash = 0;              // a constant set's charSetHash()

    std::span<const CharPage> pages() const { return constant ? borrowed : std::span<const CharPage>(own); }
};

// The public type is only a name for the pointer: own() and handle() cast between it and CharSet,
// so a handle must have come from handle().
CharSet* own(FcCharSet* set) { return reinterpret_cast<CharSet*>(set); }
const CharSet* own(const FcCharSet* set) { return reinterpret_cast<const CharSet*>(set); }
FcCharSet* handle(CharSet* set) { return reinterpret_cast<FcCharSet*>(set); }

bool pageEmpty(const CharPage& page) {
    return std::all_of(page.bits.begin(), page.bits.end(), [](std::uint32_t word) { return word == 0; });
}

// A binary search, which holds only while the pages are in ascending order.
const CharPage* findPage(std::span<const CharPage> pages, std::uint32_t index) {
    const auto at = std::lower_bound(pages.begin(), pages.end(), index,
                                     [](const CharPage& page, std::uint32_t i) { return page.index < i; });
    return at != pages.end() && at->index == index ? &*at : nullptr;
}

// Sums the bits of `combine(a's word, b's word)` over every page of `a`.
template <typename Combine>
FcChar32 countOver(std::span<const CharPage> a, std::span<const CharPage> b, Combine combine) {
    FcChar32 count = 0;
    auto other = b.begin();
    for (const CharPage& page : a) {
        while (other != b.end() && other->index < page.index) ++other;
        // A page of `a` without a partner is combined with zero words. Pages that only `b` has are
        // passed over, so `combine` must give 0 whenever a's word is 0, as x & y and x & ~y do; a
        // union could not be counted this way.
        const bool paired = other != b.end() && other->index == page.index;
        for (std::size_t i = 0; i < page.bits.size(); ++i)
            count += static_cast<FcChar32>(std::popcount(combine(page.bits[i], paired ? other->bits[i] : 0u)));
    }
    return count;
}

// A new set whose page words are `combine(a's, b's)` over the pages of
// both, empty pages left out; null when memory runs out.
template <typename Combine> FcCharSet* combined(const FcCharSet* a, const FcCharSet* b, Combine combine) {
    return atBoundary(
        [&]() -> FcCharSet* {
            auto result = std::make_unique<CharSet>();
            const std::span<const CharPage> pa = pagesOf(a), pb = pagesOf(b);
            auto ia = pa.begin(), ib = pb.begin();
            while (ia != pa.end() || ib != pb.end()) {
                CharPage page;
                const CharPage* from_a = nullptr;
                const CharPage* from_b = nullptr;
                // Takes the lower page index of the two sides, or both pages when the indices are
                // equal, so the result comes out ascending without a sort. With pages 0 and 4 in
                // `a` and 4 and 7 in `b`, the steps are 0 from `a`, 4 from both, 7 from `b`.
                if (ib == pb.end() || (ia != pa.end() && ia->index < ib->index)) {
                    from_a = &*ia++;
                } else if (ia == pa.end() || ib->index < ia->index) {
                    from_b = &*ib++;
                } else {
                    from_a = &*ia++;
                    from_b = &*ib++;
                }
                page.index = from_a ? from_a->index : from_b->index;
                for (std::size_t i = 0; i < page.bits.size(); ++i)
                    page.bits[i] = combine(from_a ? from_a->bits[i] : 0u, from_b ? from_b->bits[i] : 0u);
                // An intersection or a subtraction can clear a whole page; storing it would break
                // the rule that a program's set has no empty page, and equal sets would then hash
                // differently.
                if (!pageEmpty(page)) result->own.push_back(page);
            }
            return handle(result.release());
        },
        static_cast<FcCharSet*>(nullptr));
}

// The first page at or after the page of *next, copied into `map`; *next
// becomes the code point after that page.
FcChar32 pageFrom(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE], FcChar32* next) {
    if (!a || !map || !next) return FC_CHARSET_DONE;
    const std::span<const CharPage> pages = pagesOf(a);
    // The whole page is handed out even when *next lies inside it: 0x0412 gives page 4, whose base
    // is 0x0400.
    const FcChar32 wanted = *next >> 8;
    const auto at = std::lower_bound(pages.begin(), pages.end(), wanted,
                                     [](const CharPage& page, std::uint32_t i) { return page.index < i; });
    // At the end neither `map` nor *next is written.
    if (at == pages.end()) return FC_CHARSET_DONE;
    std::copy(at->bits.begin(), at->bits.end(), map);
    const FcChar32 base = at->index << 8;
    *next = base + 256;
    return base;
}

// The index is mixed in, so the same bits on another page change the hash. Equal sets hash alike
// only because their pages are ascending and none is empty.
std::uint64_t hashOfPages(std::span<const CharPage> pages) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a over the words
    for (const CharPage& page : pages) {
        hash = (hash ^ page.index) * 1099511628211u;
        for (std::uint32_t word : page.bits) hash = (hash ^ word) * 1099511628211u;
    }
    return hash;
}

}  // namespace

void retainCharSet(const FcCharSet* set) noexcept {
    // Relaxed order is enough: the caller already holds a reference, so the set cannot go away
    // meanwhile. The count changes even on a const set, hence the cast.
    if (set) const_cast<CharSet*>(own(set))->references.fetch_add(1, std::memory_order_relaxed);
}

void releaseCharSet(const FcCharSet* set) noexcept {
    CharSet* owned = const_cast<CharSet*>(own(set));
    // The thread that drops the last reference must see what the others did before dropping
    // theirs, hence acquire and release. For a constant set this frees the object, not the
    // borrowed pages.
    if (owned && owned->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete owned;
}

FcCharSet* constantCharSet(std::span<const CharPage> pages) noexcept {
    return atBoundary(
        [&]() -> FcCharSet* {
            auto set = std::make_unique<CharSet>();
            set->constant = true;
            set->borrowed = pages;
            set->hash = hashOfPages(pages);
            return handle(set.release());
        },
        static_cast<FcCharSet*>(nullptr));
}

FcCharSet* charSetOfPages(std::span<const CharPage> pages) noexcept {
    return atBoundary(
        [&]() -> FcCharSet* {
            auto set = std::make_unique<CharSet>();
            // The pages are copied as they come; their order and the absence of empty ones are the
            // caller's to ensure.
            set->own.assign(pages.begin(), pages.end());
            return handle(set.release());
        },
        static_cast<FcCharSet*>(nullptr));
}

FcCharSet* charSetTaking(std::vector<CharPage> pages) noexcept {
    // The only allocation here, and it answers null instead of throwing, so no atBoundary() is
    // needed; moving the vector does not throw.
    CharSet* set = new (std::nothrow) CharSet;
    if (set) set->own = std::move(pages);
    return handle(set);
}

std::span<const CharPage> pagesOf(const FcCharSet* set) noexcept {
    return set ? own(set)->pages() : std::span<const CharPage>();
}

std::uint64_t charSetHash(const FcCharSet* set) noexcept {
    // A program's set may have changed since the last call, so its hash is worked out anew each
    // time.
    if (set && own(set)->constant) return own(set)->hash;
    return hashOfPages(pagesOf(set));
}

std::uint32_t missingFrom(const FcCharSet* a, std::span<const CharPage> b) noexcept {
    return countOver(pagesOf(a), b, [](FcChar32 x, FcChar32 y) { return x & ~y; });
}


}  // namespace quelldex::porting

using namespace quelldex::porting;

extern "C" FcCharSet* FcCharSetCreate(void) noexcept {
    return atBoundary([]() -> FcCharSet* { return handle(new CharSet); }, static_cast<FcCharSet*>(nullptr));
}

extern "C" FcCharSet* FcCharSetNew(void) noexcept { return FcCharSetCreate(); }

extern "C" void FcCharSetDestroy(FcCharSet* fcs) noexcept { releaseCharSet(fcs); }

extern "C" FcCharSet* FcCharSetCopy(FcCharSet* src) noexcept {
    // The same pointer comes back, so a later change through either handle shows in both.
    retainCharSet(src);
    return src;
}

// The page is made (or found) before the bit is set, so that running out
// of memory leaves the set as it was.
extern "C" FcBool FcCharSetAddChar(FcCharSet* fcs, FcChar32 ucs4) noexcept {
    if (!fcs || own(fcs)->constant || ucs4 > kLastCodePoint) return FcFalse;
    return atBoundary(
        [&] {
            std::vector<CharPage>& pages = own(fcs)->own;
            const std::uint32_t index = ucs4 >> 8;
            auto at = std::lower_bound(pages.begin(), pages.end(), index,
                                       [](const CharPage& page, std::uint32_t i) { return page.index < i; });
            if (at == pages.end() || at->index != index) {
                CharPage page;
                page.index = index;
                // Inserting may move the pages in memory, so `at` must be taken again from the
                // result. Inserting at the lower bound keeps the order.
                at = pages.insert(at, page);
            }
            // For 0x0451 the page is 4, the low byte 0x51 is 81, so the word is 81 >> 5 = 2 and
            // the bit 81 - 64 = 17.
            at->bits[(ucs4 & 0xFF) >> 5] |= FcChar32{1} << (ucs4 & 31);
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcBool FcCharSetDelChar(FcCharSet* fcs, FcChar32 ucs4) noexcept {
    if (!fcs || own(fcs)->constant) return FcFalse;
    std::vector<CharPage>& pages = own(fcs)->own;
    const std::uint32_t index = ucs4 >> 8;
    const auto at = std::lower_bound(pages.begin(), pages.end(), index,
                                     [](const CharPage& page, std::uint32_t i) { return page.index < i; });
    // Deleting a code point that is not there counts as success.
    if (at == pages.end() || at->index != index) return FcTrue;
    at->bits[(ucs4 & 0xFF) >> 5] &= ~(FcChar32{1} << (ucs4 & 31));
    // Goes with the last code point of the page, to keep the rule that no page is empty.
    if (pageEmpty(*at)) pages.erase(at);
    return FcTrue;
}

extern "C" FcBool FcCharSetHasChar(const FcCharSet* fcs, FcChar32 ucs4) noexcept {
    const CharPage* page = findPage(pagesOf(fcs), ucs4 >> 8);
    return page && (page->bits[(ucs4 & 0xFF) >> 5] >> (ucs4 & 31) & 1) ? FcTrue : FcFalse;
}

extern "C" FcChar32 FcCharSetCount(const FcCharSet* a) noexcept {
    return countOver(pagesOf(a), {}, [](FcChar32 x, FcChar32) { return x; });
}

extern "C" FcChar32 FcCharSetIntersectCount(const FcCharSet* a, const FcCharSet* b) noexcept {
    return countOver(pagesOf(a), pagesOf(b), [](FcChar32 x, FcChar32 y) { return x & y; });
}

extern "C" FcChar32 FcCharSetSubtractCount(const FcCharSet* a, const FcCharSet* b) noexcept {
    return missingFrom(a, pagesOf(b));
}

extern "C" FcBool FcCharSetIsSubset(const FcCharSet* a, const FcCharSet* b) noexcept {
    // An empty or null `a` has nothing to miss, so it is a subset of any set.
    return FcCharSetSubtractCount(a, b) == 0 ? FcTrue : FcFalse;
}

extern "C" FcBool FcCharSetEqual(const FcCharSet* a, const FcCharSet* b) noexcept {
    // Each must hold the other; null and an empty set are equal.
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

// The union is made before it replaces `a`'s pages, so that running out of
// memory leaves `a` as it was.
extern "C" FcBool FcCharSetMerge(FcCharSet* a, const FcCharSet* b, FcBool* changed) noexcept {
    if (!a || own(a)->constant) return FcFalse;
    // What `b` would add. When that is 0, as for a null `b` or `a` itself, no union is made and
    // `a` keeps its pages.
    const FcChar32 added = FcCharSetSubtractCount(b, a);
    if (added) {
        FcCharSet* merged = FcCharSetUnion(a, b);
        if (!merged) return FcFalse;
        // Only the pages change places, so a's handle and reference count stay valid; its old
        // pages are freed with `merged`.
        own(a)->own.swap(own(merged)->own);
        releaseCharSet(merged);
    }
    // Written only on success; a refused or failed merge leaves *changed alone.
    if (changed) *changed = added ? FcTrue : FcFalse;
    return FcTrue;
}

extern "C" FcChar32 FcCharSetFirstPage(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE],
                                       FcChar32* next) noexcept {
    // Starting from 0 makes the first page a case of the next one. The local also lets a caller
    // pass a null `next` here, which FcCharSetNextPage() answers with FC_CHARSET_DONE.
    FcChar32 start = 0;
    const FcChar32 base = pageFrom(a, map, &start);
    if (next) *next = start;
    return base;
}

extern "C" FcChar32 FcCharSetNextPage(const FcCharSet* a, FcChar32 map[FC_CHARSET_MAP_SIZE],
                                      FcChar32* next) noexcept {
    // The place is kept in *next alone, as a code point, and searched for again on each call.
    return pageFrom(a, map, next);
}
