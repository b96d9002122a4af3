#include "client_profile.hpp"

#include "font_reading.hpp"
#include "library_session.hpp"
#include "listed_fonts.hpp"
#include "profile_access.hpp"

#include <map>

namespace quelldex::tool {

namespace {

// A family of the catalogue (upper-cased) as its fonts spell it, as the
// other commands show it: by its first listed font's registration.
std::string spelled(const std::string& family, const FcFontSet& fonts,
                    const std::map<std::string, RegisteredFace>& faces) {
    for (int i = 0; i < fonts.nfont; ++i) {
        if (textOf(fonts.fonts[i], FC_FAMILY) != family) continue;
        const auto face = faces.find(textOf(fonts.fonts[i], FC_FILE));
        if (face != faces.end() && !face->second.family.empty()) return face->second.family;
    }
    return family;
}

FamilyAnswer answerFor(const std::string& family, const std::map<std::string, RegisteredFace>& faces) {
    FamilyAnswer answer{family, false, "", ""};
    PatternPointer request = newPattern();
    if (!FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())))
        throw ToolError(kNothingFound, "out of memory");
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    const PatternPointer match(FcFontMatch(nullptr, request.get(), &result));
    if (!match) return answer;
    answer.found = true;
    answer.file = textOf(match.get(), FC_FILE);
    // The answer reads back the family asked for; the font's own is its
    // registration's.
    if (const auto face = faces.find(answer.file); face != faces.end()) answer.family = face->second.family;
    return answer;
}

}  // namespace

std::optional<ProfileFacts> readProfileFacts(const std::vector<std::string>& families) {
    const std::string path = requireUsableProfile();
    if (maintenance::profileState() == maintenance::ProfileState::Missing) return std::nullopt;
    LibrarySession library;
    const FontSetPointer fonts = listFonts(std::nullopt);
    const std::map<std::string, RegisteredFace> faces = registeredFacesByFile();
    ProfileFacts facts{path, {}, {}};
    for (const std::string& family : obliqueFamilies(*fonts, stylesByFile(faces)))
        facts.obliqueFamilies.push_back(spelled(family, *fonts, faces));
    for (const std::string& family : families) facts.answers.push_back(answerFor(family, faces));
    warnIfDamaged();
    return facts;
}

}  // namespace quelldex::tool
