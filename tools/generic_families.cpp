/*
 * Matches generic names against a fixed table and works out the fallback family by rule.
 */
#include "generic_families.hpp"

#include <fontconfig/fontconfig.h>

#include <maintenance.hpp>

namespace quelldex::tool {

const std::vector<GenericFamily>& genericFamilies() {
    // The second column must agree with what fallbackFamily() gives for the name without a
    // spacing: "sans" has SANS in it, "monospace" does not.
    static const std::vector<GenericFamily> families = {
        {"sans", "HELVETICA", "SANS", ""},           {"sans-serif", "HELVETICA", "SANS", ""},
        {"sans serif", "HELVETICA", "SANS", ""},     {"serif", "TIMES NEW ROMAN", "SERIF", "SANS"},
        {"monospace", "TIMES NEW ROMAN", "MONO", ""}, {"cursive", "TIMES NEW ROMAN", "", ""},
        {"fantasy", "TIMES NEW ROMAN", "", ""},      {"system-ui", "TIMES NEW ROMAN", "", ""},
        {"emoji", "TIMES NEW ROMAN", "EMOJI", ""},
    };
    return families;
}

// The result points into the static table, so it stays valid and is not the caller's to free.
const GenericFamily* genericFamily(std::string_view family) {
    const std::string upper = maintenance::upperCased(std::string(family));
    for (const GenericFamily& generic : genericFamilies())
        if (maintenance::upperCased(generic.name) == upper) return &generic;
    return nullptr;
}

const char* fallbackFamily(const std::optional<std::string>& family, std::optional<int> spacing) {
    // Spacing decides before the name: "Comic Sans MS" gives COURIER with FC_MONO, else HELVETICA.
    // An absent spacing never equals FC_MONO.
    if (spacing == FC_MONO) return kFallbackFamilies[0];
    const std::string upper = family ? maintenance::upperCased(*family) : "";
    if (upper.find("SANS") != std::string::npos || upper.find("SWISS") != std::string::npos)
        return kFallbackFamilies[1];
    return kFallbackFamilies[2];
}

}  // namespace quelldex::tool
