/*
 * Answers questions about names from two fixed tables: the named constants, each with the object
 * it belongs to and its number, and the objects, each with the type of its values. The lookups
 * scan their table from the top and return the first entry that fits, so the order of the
 * constants decides when one name stands twice. Constants are matched without regard to case,
 * objects exactly. The tables never change at run time, so pointers and views into them stay good
 * for the whole run and need no lock.
 */
#include "name_text/vocabulary.hpp"

#include "ascii.hpp"

#include <iterator>

namespace quelldex::name_text {

namespace {

// The interface's named constants, as its documentation lists them.
constexpr NamedConstant kConstants[] = {
    {"thin", "weight", 0},           {"extralight", "weight", 40},   {"ultralight", "weight", 40},
    {"light", "weight", 50},         {"demilight", "weight", 55},    {"semilight", "weight", 55},
    {"book", "weight", 75},          {"regular", "weight", 80},      {"normal", "weight", 80},
    {"medium", "weight", 100},       {"demibold", "weight", 180},    {"semibold", "weight", 180},
    {"bold", "weight", 200},         {"extrabold", "weight", 205},   {"ultrabold", "weight", 205},
    {"black", "weight", 210},        {"heavy", "weight", 210},       {"extrablack", "weight", 215},
    {"ultrablack", "weight", 215},   {"roman", "slant", 0},          {"italic", "slant", 100},
    {"oblique", "slant", 110},       {"ultracondensed", "width", 50}, {"extracondensed", "width", 63},
    {"condensed", "width", 75},      {"semicondensed", "width", 87}, {"normal", "width", 100},
    {"semiexpanded", "width", 113},  {"expanded", "width", 125},     {"extraexpanded", "width", 150},
    {"ultraexpanded", "width", 200}, {"proportional", "spacing", 0}, {"dual", "spacing", 90},
    {"mono", "spacing", 100},        {"charcell", "spacing", 110},   {"unknown", "rgba", 0},
    {"rgb", "rgba", 1},              {"bgr", "rgba", 2},             {"vrgb", "rgba", 3},
    {"vbgr", "rgba", 4},             {"none", "rgba", 5},            {"lcdnone", "lcdfilter", 0},
    {"lcddefault", "lcdfilter", 1},  {"lcdlight", "lcdfilter", 2},   {"lcdlegacy", "lcdfilter", 3},
    {"hintnone", "hintstyle", 0},    {"hintslight", "hintstyle", 1}, {"hintmedium", "hintstyle", 2},
    {"hintfull", "hintstyle", 3},
};

struct ObjectEntry {
    const char* name;
    ValueType type;
};

using enum ValueType;

// The interface's objects and the type of their values.
constexpr ObjectEntry kObjects[] = {
    {"family", Text},          {"familylang", Text},     {"style", Text},           {"stylelang", Text},
    {"fullname", Text},        {"fullnamelang", Text},   {"slant", Integer},        {"weight", Integer},
    {"width", Integer},        {"size", Double},         {"aspect", Double},        {"pixelsize", Double},
    {"spacing", Integer},      {"foundry", Text},        {"antialias", Bool},       {"hintstyle", Integer},
    {"hinting", Bool},         {"verticallayout", Bool}, {"autohint", Bool},        {"globaladvance", Bool},
    {"file", Text},            {"index", Integer},       {"rasterizer", Text},      {"outline", Bool},
    {"scalable", Bool},        {"color", Bool},          {"variable", Bool},        {"scale", Double},
    {"symbol", Bool},          {"dpi", Double},          {"rgba", Integer},         {"lcdfilter", Integer},
    {"minspace", Bool},        {"charset", CharSet},     {"lang", LangSet},         {"fontversion", Integer},
    {"capability", Text},      {"fontformat", Text},     {"embolden", Bool},        {"embeddedbitmap", Bool},
    {"decorative", Bool},      {"fontfeatures", Text},   {"fontvariations", Text},  {"namelang", Text},
    {"prgname", Text},         {"hash", Text},           {"postscriptname", Text},  {"fonthashint", Bool},
    {"order", Integer},        {"desktop", Text},        {"charwidth", Integer},    {"charheight", Integer},
    {"matrix", Matrix},        {"ftface", FTFace},
};

}  // namespace

// Compares byte by byte after lowerAscii(), so the lengths must be equal first: "Bold" matches
// "bold", but not "bolder".
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The comparison is exact, unlike findConstant()'s for a constant's name: "weight" gives Integer,
// "Weight" gives nothing.
std::optional<ValueType> objectType(std::string_view object) {
    for (const ObjectEntry& entry : kObjects)
        if (object == entry.name) return entry.type;
    return std::nullopt;
}

// An empty `object` takes the first constant of that name for any object. "normal" stands twice:
// asked with "" or "weight" it gives the weight 80, asked with "width" it gives the width 100, so
// the weight's entry must stay above the width's. `object` itself is compared exactly. The answer
// points into the table: the caller must not free it, and must test it for null.
const NamedConstant* findConstant(std::string_view name, std::string_view object) {
    for (const NamedConstant& constant : kConstants)
        if (sameIgnoringCase(name, constant.name) && (object.empty() || object == constant.object))
            return &constant;
    return nullptr;
}

// One name for each entry of the table, in its order, so "normal" comes twice, once for weight and
// once for width. The views look at string literals and outlive the vector.
std::vector<std::string_view> constantNames() {
    std::vector<std::string_view> names;
    for (const NamedConstant& constant : kConstants) names.emplace_back(constant.name);
    return names;
}

// The names in the table's order, as views of string literals; only the vector itself is
// allocated.
std::vector<std::string_view> objectNames() {
    std::vector<std::string_view> names;
    for (const ObjectEntry& entry : kObjects) names.emplace_back(entry.name);
    return names;
}

}  // namespace quelldex::name_text
