// Client-side helpers for tests of the public interface: a started library
// over a catalogue of fixture fonts, and owning handles for what it returns.
#pragma once

#include "test_profile.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <vector>

namespace quelldex::testing {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// A request as a client builds one; unset values stay unset.
struct Request {
    const char* family = nullptr;
    int weight = 0;
    int slant = 0;
    int spacing = 0;
};
Pattern makeRequest(const Request& request);

// The library started over fonts registered in this order, one file each.
class StartedCatalogue {
public:
    explicit StartedCatalogue(const std::vector<FontNames>& fonts);
    const std::string& path(std::size_t i) const { return paths_.at(i); }
    // The index of the font whose file `p` names, or -1.
    int indexOf(const FcPattern* p) const;
    TestProfile& profile() { return profile_; }

private:
    TestProfile profile_;
    std::vector<std::string> paths_;
};

std::string stringOf(const FcPattern* p, const char* object);  // "<no match>" when absent

}  // namespace quelldex::testing
