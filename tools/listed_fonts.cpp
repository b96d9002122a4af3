/*
 * Wraps the library's font listing and the shared family choice for the tool's commands, turning a
 * failed allocation into a ToolError of status kNothingFound and the reason for a choice into a
 * note for the user. No state is kept between calls. obliqueFamilies reads just two properties of
 * each font, the family and file that listFonts asks for, and takes the styles from a separate map
 * keyed by file.
 */
#include "listed_fonts.hpp"

#include "output/words.hpp"

#include "family_choice/family_list.hpp"

#include <maintenance.hpp>

#include <new>

namespace quelldex::tool {

FontSetPointer listFonts(const std::optional<std::string>& family) {
    PatternPointer request = newPattern();
    if (family && !FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str())))
        throw ToolError(kNothingFound, "out of memory");
    // FcObjectSetBuild takes a variable argument list that a null pointer ends. The cast makes
    // sure a pointer is passed, since a bare 0 would go through as an int.
    const ObjectSetPointer objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr)));
    FontSetPointer fonts(FcFontList(nullptr, request.get(), objects.get()));
    if (!fonts) throw ToolError(kNothingFound, "out of memory");
    return fonts;
}

bool familyRegistered(const std::string& family) {
    try {
        return family_choice::familyRegistered(family);
    } catch (const std::bad_alloc&) {
        throw ToolError(kNothingFound, "out of memory");
    }
}

ChosenFamily chooseFamily(const std::vector<std::string>& families) {
    using family_choice::Reason;
    family_choice::FamilyChoice choice;
    try {
        choice = family_choice::chooseFamily(families);
    } catch (const std::bad_alloc&) {
        throw ToolError(kNothingFound, "out of memory");
    }
    switch (choice.reason) {
        case Reason::Alone:
        // No note here: the family asked for is the list's first, so there is nothing to explain.
        // The cases below dereference choice.family and so rely on it being set.
        case Reason::FirstOfList: return {choice.family, {}};
        case Reason::Registered:
            return {choice.family, "family list: asked for " + doubleQuoted(*choice.family) + ", the first of the "
                                   "list that a registered font has, as a client walks such a list"};
        case Reason::Generic:
            return {choice.family, "family list: no registered font has any of these families; asked for " +
                                       doubleQuoted(*choice.family) + ", the first generic name of the list"};
        case Reason::NoneRegistered:
            return {choice.family, "family list: no registered font has any of these families; asked for the "
                                   "first, " + doubleQuoted(*choice.family)};
    }
    return {choice.family, {}};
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
        // This test has to come before faces[family], which inserts the entry and would make every
        // family look already seen. The vector keeps the order of first appearance, which the
        // sorted map loses.
        if (!faces.count(family)) order.push_back(family);
        Faces& each = faces[family];
        // The search minds letter case, so it relies on the upper-cased styles of the catalogue. A
        // file without an entry has an empty style and sets neither flag here.
        if (style.find("OBLIQUE") != std::string::npos) each.oblique = true;
        if (maintenance::styleIsItalic(style)) each.italic = true;
    }
    std::vector<std::string> result;
    for (const std::string& family : order)
        if (faces[family].oblique && !faces[family].italic) result.push_back(family);
    return result;
}

}  // namespace quelldex::tool
