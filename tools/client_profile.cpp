#include "client_profile.hpp"

#include "font_reading.hpp"
#include "library_session.hpp"
#include "profile_access.hpp"

#include <map>
#include <memory>

namespace quelldex::tool {

namespace {

struct FontSetDeleter {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
using FontSetPointer = std::unique_ptr<FcFontSet, FontSetDeleter>;
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};

std::string text(const FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return "";
    return reinterpret_cast<const char*>(value);
}

// Every font a client's list gets, as a list gives it.
FontSetPointer everyFont() {
    PatternPointer request = newPattern();
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr)));
    FontSetPointer fonts(FcFontList(nullptr, request.get(), objects.get()));
    if (!fonts) throw ToolError(kNothingFound, "out of memory");
    return fonts;
}

FamilyAnswer answerFor(const std::string& family, const FcFontSet& fonts) {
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
    answer.file = text(match.get(), FC_FILE);
    // The answer reads back the family asked for; the font's own is its
    // listed pattern's.
    for (int i = 0; i < fonts.nfont; ++i)
        if (text(fonts.fonts[i], FC_FILE) == answer.file) {
            answer.family = text(fonts.fonts[i], FC_FAMILY);
            break;
        }
    return answer;
}

// The families, in registration order, with a face whose style names
// OBLIQUE and none that names ITALIC: a slant request scores only ITALIC.
std::vector<std::string> obliqueFamilies(const FcFontSet& fonts) {
    const std::map<std::string, std::string> styles = registeredStylesByFile();
    struct Faces {
        bool oblique = false, italic = false;
    };
    std::vector<std::string> order;
    std::map<std::string, Faces> faces;
    for (int i = 0; i < fonts.nfont; ++i) {
        const std::string family = text(fonts.fonts[i], FC_FAMILY);
        const auto found = styles.find(text(fonts.fonts[i], FC_FILE));
        const std::string style = found == styles.end() ? "" : found->second;  // upper case
        if (!faces.count(family)) order.push_back(family);
        Faces& each = faces[family];
        if (style.find("OBLIQUE") != std::string::npos) each.oblique = true;
        if (style.find("ITALIC") != std::string::npos) each.italic = true;
    }
    std::vector<std::string> result;
    for (const std::string& family : order)
        if (faces[family].oblique && !faces[family].italic) result.push_back(family);
    return result;
}

}  // namespace

std::optional<ProfileFacts> readProfileFacts(const std::vector<std::string>& families) {
    const std::string path = requireUsableProfile();
    if (maintenance::profileState() == maintenance::ProfileState::Missing) return std::nullopt;
    LibrarySession library;
    const FontSetPointer fonts = everyFont();
    ProfileFacts facts{path, {}, obliqueFamilies(*fonts)};
    for (const std::string& family : families) facts.answers.push_back(answerFor(family, *fonts));
    warnIfDamaged();
    return facts;
}

}  // namespace quelldex::tool
