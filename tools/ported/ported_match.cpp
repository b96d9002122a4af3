// A match as a ported program makes it, and where each value of the answer
// comes from. The porting library's answer is the font's own objects, then
// the request's objects that the font has none of, then its rendering
// advice where neither gives one; so a value is the font's when the font's
// own pattern (a list by its file, every fact shown) holds that object.
#include "ported/ported_patterns.hpp"
#include "ported/ported_queries.hpp"

#include "output/tool_error.hpp"

#include "name_text/vocabulary.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quelldex::tool {

namespace {

bool holds(const FcPattern* pattern, const char* object) {
    FcValue value;
    return pattern && FcPatternGet(pattern, object, 0, &value) == FcResultMatch;
}

// The served font of `file` with every fact it has; null when the porting
// library serves no such font.
PortedSet fontOfFile(const std::string& file) {
    const PortedPattern request = owned(FcPatternCreate());
    if (!FcPatternAddString(request.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str())))
        throw ToolError(kNothingFound, "out of memory");
    return owned(FcFontList(nullptr, request.get(), nullptr));
}

}  // namespace

PortedMatch portedMatch(const std::string& text) {
    const PortedPattern asked = parsedText(text);
    const PortedPattern request = owned(FcPatternDuplicate(asked.get()));
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    FcPattern* const made = FcFontMatch(nullptr, request.get(), &result);
    if (!made) {
        if (result == FcResultOutOfMemory) throw ToolError(kNothingFound, "out of memory");
        return {};
    }
    const PortedPattern answer(made);
    PortedMatch match;
    match.found = true;
    match.file = firstText(answer.get(), FC_FILE);
    match.family = firstText(answer.get(), FC_FAMILY);
    match.style = firstText(answer.get(), FC_STYLE);

    const PortedSet own = fontOfFile(match.file);
    const FcPattern* font = own->nfont > 0 ? own->fonts[0] : nullptr;
    const auto sourceOf = [&](const char* object) {
        if (holds(font, object)) return ValueSource::Font;
        if (holds(asked.get(), object)) return ValueSource::Request;
        if (holds(request.get(), object)) return ValueSource::Defaults;
        return ValueSource::Library;
    };
    const std::vector<std::string_view> objects = name_text::objectNames();
    for (const ValueSource group : {ValueSource::Font, ValueSource::Request, ValueSource::Defaults,
                                    ValueSource::Library}) {
        for (const std::string_view name : objects) {
            const std::string object(name);
            if (sourceOf(object.c_str()) != group) continue;
            nlohmann::ordered_json value = valuesOf(answer.get(), object.c_str());
            if (!value.is_null()) match.properties.push_back({object, std::move(value), group});
        }
    }
    return match;
}

}  // namespace quelldex::tool
