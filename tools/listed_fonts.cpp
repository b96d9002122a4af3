#include "listed_fonts.hpp"

#include "check_client/generic_families.hpp"
#include "output/words.hpp"

#include <maintenance.hpp>

namespace quelldex::tool {

FontSetPointer listFonts(const std::optional<std::string>& family) {
    PatternPointer request = newPattern();
    if (family && !FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str())))
        throw ToolError(kNothingFound, "out of memory");
    const ObjectSetPointer objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr)));
    FontSetPointer fonts(FcFontList(nullptr, request.get(), objects.get()));
    if (!fonts) throw ToolError(kNothingFound, "out of memory");
    return fonts;
}

bool familyRegistered(const std::string& family) {
    const std::string wanted = maintenance::upperCased(family);  // as the library holds families
    const FontSetPointer fonts = listFonts(family);
    for (int i = 0; i < fonts->nfont; ++i)
        if (textOf(fonts->fonts[i], FC_FAMILY) == wanted) return true;
    return false;
}

FamilyChoice chooseFamily(const std::vector<std::string>& families) {
    if (families.size() <= 1) return {families.empty() ? std::nullopt : std::optional(families.front()), {}};
    for (const std::string& family : families) {
        if (!familyRegistered(family)) continue;
        if (&family == &families.front()) return {family, {}};
        return {family, "family list: asked for " + doubleQuoted(family) + ", the first of the list that a registered "
                        "font has, as a client walks such a list"};
    }
    for (const std::string& family : families)
        if (genericFamily(family))
            return {family, "family list: no registered font has any of these families; asked for " +
                                doubleQuoted(family) + ", the first generic name of the list"};
    return {families.front(), "family list: no registered font has any of these families; asked for the first, " +
                                  doubleQuoted(families.front())};
}

std::vector<std::string> obliqueFamilies(const FcFontSet& fonts, const std::map<std::string, std::string>& styles) {
    struct Faces {
        bool oblique = false, italic = false;
    };
    std::vector<std::string> order;
    std::map<std::string, Faces> faces;
    for (int i = 0; i < fonts.nfont; ++i) {
        const std::string family = textOf(fonts.fonts[i], FC_FAMILY);
        const auto found = styles.find(textOf(fonts.fonts[i], FC_FILE));
        const std::string style = found == styles.end() ? "" : found->second;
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

}  // namespace quelldex::tool
