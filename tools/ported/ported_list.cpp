// Lists as a ported program makes them: FcFontList through the porting
// library, which keeps the fonts that answer every property named.
#include "ported/ported_patterns.hpp"
#include "ported/ported_queries.hpp"

#include "output/tool_error.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace quelldex::tool {

namespace {

PortedSet listed(const FcPattern* request, std::initializer_list<const char*> objects) {
    const PortedObjects shown = owned(FcObjectSetCreate());
    for (const char* object : objects)
        if (!FcObjectSetAdd(shown.get(), object)) throw ToolError(kNothingFound, "out of memory");
    return owned(FcFontList(nullptr, const_cast<FcPattern*>(request), shown.get()));
}

void add(FcPattern* request, const char* object, const std::string& text) {
    if (!FcPatternAddString(request, object, reinterpret_cast<const FcChar8*>(text.c_str())))
        throw ToolError(kNothingFound, "out of memory");
}

}  // namespace

std::vector<PortedFont> portedList(const std::string& text) {
    const PortedPattern request = text.empty() ? owned(FcPatternCreate()) : parsedText(text);
    const PortedSet fonts = listed(request.get(), {FC_FAMILY, FC_STYLE, FC_FILE});
    std::vector<PortedFont> list;
    list.reserve(static_cast<std::size_t>(fonts->nfont));
    for (int i = 0; i < fonts->nfont; ++i)
        list.push_back({firstText(fonts->fonts[i], FC_FILE), firstText(fonts->fonts[i], FC_FAMILY),
                        firstText(fonts->fonts[i], FC_STYLE)});
    return list;
}

bool portedFontIsOf(const std::string& file, const std::string& family) {
    const PortedPattern request = owned(FcPatternCreate());
    add(request.get(), FC_FILE, file);
    add(request.get(), FC_FAMILY, family);
    return listed(request.get(), {FC_FILE})->nfont > 0;
}

bool portedFamilyServed(const std::string& family) {
    const PortedPattern request = owned(FcPatternCreate());
    add(request.get(), FC_FAMILY, family);
    return listed(request.get(), {FC_FAMILY})->nfont > 0;
}

std::vector<std::string> portedFamilies() {
    const PortedPattern request = owned(FcPatternCreate());
    const PortedSet fonts = listed(request.get(), {FC_FAMILY});  // each family once
    std::vector<std::string> families;
    for (int i = 0; i < fonts->nfont; ++i) families.push_back(firstText(fonts->fonts[i], FC_FAMILY));
    return families;
}

}  // namespace quelldex::tool
