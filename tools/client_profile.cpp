/*
 * Asks the library which font it answers for each family name and gathers the families with
 * oblique faces. readProfileFacts() checks the profile, starts the library session, lists the
 * fonts once and passes that list to answerFor() for every name.
 */
#include "client_profile.hpp"

#include "font_reading.hpp"
#include "library_session.hpp"
#include "listed_fonts.hpp"
#include "profile_access.hpp"

namespace quelldex::tool {

namespace {

FamilyAnswer answerFor(const std::string& family, const FcFontSet& fonts) {
    FamilyAnswer answer{family, false, "", ""};
    PatternPointer request = newPattern();
    if (!FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())))
        throw ToolError(kNothingFound, "out of memory");
    // Both substitutions must come before FcFontMatch, which expects a request already completed
    // by them.
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    const PatternPointer match(FcFontMatch(nullptr, request.get(), &result));
    if (!match) return answer;
    answer.found = true;
    answer.file = textOf(match.get(), FC_FILE);
    // The answer reads back the family asked for; the font's own is its
    // listed pattern's.
    for (int i = 0; i < fonts.nfont; ++i)
        if (textOf(fonts.fonts[i], FC_FILE) == answer.file) {
            // The file joins the match to its listed pattern; if no listed font has that file, the
            // family stays empty although `found` is true.
            answer.family = textOf(fonts.fonts[i], FC_FAMILY);
            break;
        }
    return answer;
}

}  // namespace

std::optional<ProfileFacts> readProfileFacts(const std::vector<std::string>& families) {
    const std::string path = requireUsableProfile();
    // Returning here keeps a missing profile from starting a library session.
    if (maintenance::profileState() == maintenance::ProfileState::Missing) return std::nullopt;
    LibrarySession library;
    const FontSetPointer fonts = listFonts(std::nullopt);
    ProfileFacts facts{path, {}, obliqueFamilies(*fonts, registeredStylesByFile())};
    for (const std::string& family : families) facts.answers.push_back(answerFor(family, *fonts));
    warnIfDamaged();
    return facts;
}

}  // namespace quelldex::tool
