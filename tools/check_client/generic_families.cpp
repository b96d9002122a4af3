/*
 * Builds one table of generic names on first use, which lookups then scan; its fallbacks and those
 * of single requests come from the same maintenance rule.
 */
#include "check_client/generic_families.hpp"

#include <fontconfig/fontconfig.h>

#include <maintenance.hpp>

namespace quelldex::tool {

const std::vector<GenericFamily>& genericFamilies() {
    // Each name's fallback is the library's, as a request of that family
    // alone (no spacing) gets it.
    static const std::vector<GenericFamily> families = [] {
        std::vector<GenericFamily> names = {
            {"sans", "", "SANS", ""},      {"sans-serif", "", "SANS", ""}, {"sans serif", "", "SANS", ""},
            {"serif", "", "SERIF", "SANS"}, {"monospace", "", "MONO", ""},  {"cursive", "", "", ""},
            {"fantasy", "", "", ""},       {"system-ui", "", "", ""},      {"emoji", "", "EMOJI", ""},
        };
        // The rows above leave the fallback empty; false means no monospaced request, even for
        // "monospace".
        for (GenericFamily& name : names) name.fallback = maintenance::standInFamily(std::string(name.name), false);
        return names;
    }();
    return families;
}

// The whole name must match: "Sans-Serif" finds "sans-serif". The result points into the static
// table, so callers must not free it.
const GenericFamily* genericFamily(std::string_view family) {
    const std::string upper = maintenance::upperCased(std::string(family));
    for (const GenericFamily& generic : genericFamilies())
        if (maintenance::upperCased(generic.name) == upper) return &generic;
    return nullptr;
}

std::string fallbackFamily(const std::optional<std::string>& family, std::optional<int> spacing) {
    // An absent spacing compares unequal to FC_MONO, so it counts as not monospaced, as does
    // FC_CHARCELL.
    return maintenance::standInFamily(family, spacing == FC_MONO);
}

}  // namespace quelldex::tool
