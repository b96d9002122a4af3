/*
 * Picks one family from a program's list by asking a predicate which names are registered. The
 * shorter chooseFamily passes familyRegistered as that predicate; the other holds the whole rule,
 * so both keep one order of preference. Library handles sit in unique_ptr, so early returns and
 * throws release them.
 */
#include "family_choice/family_list.hpp"

#include "family_choice/generic_families.hpp"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <new>

namespace quelldex::family_choice {

namespace {

// Checks the handle before a unique_ptr takes it, so later code can dereference it without a null
// test.
template <typename T> T* need(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};

}  // namespace

bool familyRegistered(const std::string& family) {
    const std::unique_ptr<FcPattern, PatternDeleter> request(need(FcPatternCreate()));
    if (!FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())))
        throw std::bad_alloc();
    // The family as the library holds it, which is how it compares them.
    FcChar8* wanted = nullptr;
    // The pattern keeps ownership of the string, so `wanted` is valid only while `request` lives.
    if (FcPatternGetString(request.get(), FC_FAMILY, 0, &wanted) != FcResultMatch || !wanted) return false;
    const std::unique_ptr<FcFontSet, FontSetDeleter> listed(need(FcFontList(nullptr, request.get(), nullptr)));
    for (int i = 0; i < listed->nfont; ++i) {
        FcChar8* own = nullptr;
        if (FcPatternGetString(listed->fonts[i], FC_FAMILY, 0, &own) == FcResultMatch && own &&
            std::strcmp(reinterpret_cast<const char*>(own), reinterpret_cast<const char*>(wanted)) == 0)
            return true;
    }
    return false;
}

FamilyChoice chooseFamily(const std::vector<std::string>& families) {
    return chooseFamily(families, [](const std::string& family) { return familyRegistered(family); });
}

FamilyChoice chooseFamily(const std::vector<std::string>& families,
                          const std::function<bool(const std::string&)>& registered) {
    if (families.size() <= 1)
        return {families.empty() ? std::nullopt : std::optional(families.front()), Reason::Alone};
    for (const std::string& family : families)
        if (registered(family))
            return {family, &family == &families.front() ? Reason::FirstOfList : Reason::Registered};
    // A separate pass, so a registered family wins even behind a generic name: with only DejaVu
    // Sans registered, {serif, DejaVu Sans} gives DejaVu Sans.
    for (const std::string& family : families)
        if (genericFamily(family)) return {family, Reason::Generic};
    return {families.front(), Reason::NoneRegistered};
}

}  // namespace quelldex::family_choice
