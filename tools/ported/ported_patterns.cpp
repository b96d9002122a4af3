#include "ported/ported_patterns.hpp"

#include "output/tool_error.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quelldex::tool {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void outOfMemory() { throw ToolError(kNothingFound, "out of memory"); }

template <typename Owned, typename T> Owned ownedOrThrow(T* made) {
    if (!made) outOfMemory();
    return Owned(made);
}

struct StrSetDeleter {
    void operator()(FcStrSet* set) const noexcept { FcStrSetDestroy(set); }
};
struct StrListDeleter {
    void operator()(FcStrList* list) const noexcept { FcStrListDone(list); }
};

// The tags of a language set, sorted.
std::vector<std::string> tagsOf(const FcLangSet* languages) {
    const std::unique_ptr<FcStrSet, StrSetDeleter> set(FcLangSetGetLangs(languages));
    if (!set) outOfMemory();
    const std::unique_ptr<FcStrList, StrListDeleter> list(FcStrListCreate(set.get()));
    if (!list) outOfMemory();
    std::vector<std::string> tags;
    while (const FcChar8* tag = FcStrListNext(list.get())) tags.emplace_back(reinterpret_cast<const char*>(tag));
    std::sort(tags.begin(), tags.end());
    return tags;
}

// One value as JSON; null for one no text can show.
Json jsonOf(const FcValue& value) {
    switch (value.type) {
        case FcTypeString: return std::string(reinterpret_cast<const char*>(value.u.s));
        case FcTypeInteger: return value.u.i;
        case FcTypeDouble: return value.u.d;
        case FcTypeBool: return value.u.b != FcFalse;
        case FcTypeMatrix: return Json::array({value.u.m->xx, value.u.m->xy, value.u.m->yx, value.u.m->yy});
        case FcTypeCharSet: return FcCharSetCount(value.u.c);
        case FcTypeLangSet: return tagsOf(value.u.l);
        default: return nullptr;
    }
}

}  // namespace

PortedPattern owned(FcPattern* made) { return ownedOrThrow<PortedPattern>(made); }
PortedSet owned(FcFontSet* made) { return ownedOrThrow<PortedSet>(made); }
PortedObjects owned(FcObjectSet* made) { return ownedOrThrow<PortedObjects>(made); }

PortedPattern parsedText(const std::string& text) {
    return owned(FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())));
}

nlohmann::ordered_json valuesOf(const FcPattern* pattern, const char* object) {
    const bool languages = std::string_view(object) == FC_LANG;
    Json values = Json::array();
    FcValue value;
    for (int id = 0; FcPatternGet(pattern, object, id, &value) == FcResultMatch; ++id) {
        Json shown = jsonOf(value);
        if (shown.is_null()) continue;
        // A language set's tags and a request's tags read as one list.
        if (languages && shown.is_array())
            for (Json& tag : shown) values.push_back(std::move(tag));
        else
            values.push_back(std::move(shown));
    }
    if (values.empty()) return nullptr;
    if (languages) {
        std::sort(values.begin(), values.end());
        return values;
    }
    if (values.size() == 1) return values.front();
    return values;
}

std::string firstText(const FcPattern* pattern, const char* object) {
    FcChar8* text = nullptr;
    if (FcPatternGetString(pattern, object, 0, &text) != FcResultMatch || !text) return "";
    return reinterpret_cast<const char*>(text);
}

}  // namespace quelldex::tool
