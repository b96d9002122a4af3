/*
 * Keeps one constant table of generic names and answers from it: genericFamily finds a name's
 * entry, and spacingAsked uses that entry to turn an unset spacing into a request for monospace.
 */
#include "family_choice/generic_families.hpp"

#include "name_text/vocabulary.hpp"

#include <fontconfig/fontconfig.h>

#include <iterator>

namespace quelldex::family_choice {

namespace {

// "mono" is the short name of monospace that programs and configurations
// use; "sans serif" is how some write sans-serif.
constexpr GenericFamily kGenericFamilies[] = {
    {"sans", false, "SANS", ""},       {"sans-serif", false, "SANS", ""}, {"sans serif", false, "SANS", ""},
    {"serif", false, "SERIF", "SANS"}, {"monospace", true, "MONO", ""},   {"mono", true, "MONO", ""},
    {"cursive", false, "", ""},        {"fantasy", false, "", ""},        {"system-ui", false, "", ""},
    {"emoji", false, "EMOJI", ""},
};

}  // namespace

std::span<const GenericFamily> genericFamilies() { return kGenericFamilies; }

// The pointer leads into the static table, so it stays valid and must not be freed.
const GenericFamily* genericFamily(std::string_view family) {
    for (const GenericFamily& generic : kGenericFamilies)
        if (name_text::sameIgnoringCase(family, generic.name)) return &generic;
    return nullptr;
}

int spacingAsked(const std::optional<std::string>& family, int spacing) {
    // A nonzero spacing wins over the name; with 0, "Mono" gives FC_MONO and "serif" stays 0.
    if (spacing != 0 || !family) return spacing;
    const GenericFamily* generic = genericFamily(*family);
    return generic && generic->monospaced ? FC_MONO : 0;
}

}  // namespace quelldex::family_choice
