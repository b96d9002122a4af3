/*
 * Builds requests, starts the library over generated fonts and turns answers back into file names
 * or positions in the list of fonts.
 */
#include "client_fixture.hpp"

#include <gtest/gtest.h>

namespace quelldex::testing {

Pattern makeRequest(const Request& request) {
    Pattern p(FcPatternCreate());
    if (!p) throw std::bad_alloc();
    // A null or zero member adds nothing to the pattern, so an explicit weight or slant of 0
    // cannot be requested.
    if (request.family) FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family));
    if (request.weight) FcPatternAddInteger(p.get(), FC_WEIGHT, request.weight);
    if (request.slant) FcPatternAddInteger(p.get(), FC_SLANT, request.slant);
    if (request.spacing) FcPatternAddInteger(p.get(), FC_SPACING, request.spacing);
    return p;
}

StartedCatalogue::StartedCatalogue(const std::vector<FontNames>& fonts) {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const std::string name = "font" + std::to_string(i);
        // Position i here matches fonts[i], which indexOf relies on.
        paths_.push_back(profile_.installFont(name, name + ".ttf", fonts[i]));
    }
    // Comes after every install, because a running library does not pick up later registrations.
    EXPECT_EQ(FcInit(), FcTrue);
}

int StartedCatalogue::indexOf(const FcPattern* p) const {
    const std::string file = stringOf(p, FC_FILE);
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == file) return static_cast<int>(i);
    return -1;
}

// Reads the first value only and returns a copy, which stays valid after the pattern is destroyed.
std::string stringOf(const FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) != FcResultMatch) return "<no match>";
    return reinterpret_cast<const char*>(s);
}

}  // namespace quelldex::testing
