// What the porting library keeps beside libquelldex's patterns: a reference
// count for every pattern it hands out, and what a pattern of the 24
// cannot hold. Keyed by the pattern's address; an entry lives until the
// pattern's last reference is dropped (FcPatternDestroy, FcFontSetDestroy).
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>
#include <vector>

namespace quelldex::porting {

struct PatternExtras {
    PatternExtras() = default;
    PatternExtras(const PatternExtras&) = delete;
    PatternExtras& operator=(const PatternExtras&) = delete;
    ~PatternExtras();  // drops the character set's reference

    std::vector<std::string> moreFamilies;  // after the library's own, upper-cased as it holds it
    bool familyRemoved = false;             // FcPatternDel("family"): the library's own is void
    std::optional<double> pointSize;        // "size"
    std::optional<double> dpi;              // "dpi"
    std::optional<std::string> style;       // "style" of a request, as given
    const FcCharSet* charSet = nullptr;     // "charset", a reference of its own
    std::optional<std::string> file;        // the font a duplicate names, which the 24 cannot copy
};

// Counts the first reference to a new pattern. False when memory runs out:
// the caller then destroys the pattern and reports the failure. A pattern
// registered this way never needs memory for a later reference.
bool registerPattern(FcPattern* p) noexcept;

// The extras of `p`, or null when it has none.
const PatternExtras* extrasOf(const FcPattern* p) noexcept;

// The extras of `p`, made when it has none; null when memory runs out.
PatternExtras* editExtras(FcPattern* p) noexcept;

void referencePattern(FcPattern* p) noexcept;

// Drops one reference. True when it was the last (or `p` was never
// registered): the entry is gone and the caller frees the pattern.
bool releasePattern(FcPattern* p) noexcept;

}  // namespace quelldex::porting
