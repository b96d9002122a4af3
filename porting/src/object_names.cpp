/*
 * Turns object names into small numbers and back, and tells the type each number's values should
 * have. A name is first sought in a fixed table by binary search; failing that, in a growing table
 * of programs' own names, which one mutex guards. internObject alone adds to that second table,
 * while findObject just looks. The two ranges meet at kKnownCount: a smaller number indexes the
 * fixed table, and any other has kKnownCount taken off to index the deque of own names.
 */
#include "object_names.hpp"

#include "lasting.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quelldex::porting {

namespace {

struct Known {
    const char* name;
    FcType type;
};

// The interface's objects, numbered by their place here: first those the
// object:: numbers name, in that order, then the rest of the text form's
// objects (name_text/vocabulary.cpp lists the same with the same types; the
// test PortingWithoutFonts.EachObjectTakesTheValuesOfItsType keeps the two
// in step).
constexpr Known kKnown[] = {
    {"family", FcTypeString},       {"style", FcTypeString},        {"fullname", FcTypeString},
    {"postscriptname", FcTypeString}, {"fontformat", FcTypeString}, {"file", FcTypeString},
    {"index", FcTypeInteger},       {"weight", FcTypeInteger},      {"slant", FcTypeInteger},
    {"width", FcTypeInteger},       {"spacing", FcTypeInteger},     {"charset", FcTypeCharSet},
    {"lang", FcTypeLangSet},        {"outline", FcTypeBool},        {"scalable", FcTypeBool},
    {"fontversion", FcTypeInteger}, {"color", FcTypeBool},          {"symbol", FcTypeBool},
    {"variable", FcTypeBool},
    {"size", FcTypeDouble},         {"pixelsize", FcTypeDouble},    {"dpi", FcTypeDouble},
    {"scale", FcTypeDouble},        {"matrix", FcTypeMatrix},       {"ftface", FcTypeFTFace},
    {"antialias", FcTypeBool},      {"hinting", FcTypeBool},        {"hintstyle", FcTypeInteger},
    {"familylang", FcTypeString},   {"stylelang", FcTypeString},    {"fullnamelang", FcTypeString},
    {"aspect", FcTypeDouble},       {"foundry", FcTypeString},      {"verticallayout", FcTypeBool},
    {"autohint", FcTypeBool},       {"globaladvance", FcTypeBool},  {"rasterizer", FcTypeString},
    {"rgba", FcTypeInteger},        {"lcdfilter", FcTypeInteger},   {"minspace", FcTypeBool},
    {"capability", FcTypeString},   {"embolden", FcTypeBool},       {"embeddedbitmap", FcTypeBool},
    {"decorative", FcTypeBool},     {"fontfeatures", FcTypeString}, {"fontvariations", FcTypeString},
    {"namelang", FcTypeString},     {"prgname", FcTypeString},      {"hash", FcTypeString},
    {"fonthashint", FcTypeBool},    {"order", FcTypeInteger},       {"desktop", FcTypeString},
    {"charwidth", FcTypeInteger},   {"charheight", FcTypeInteger},
};
// With 54 entries here, a program's first own object becomes number 54.
constexpr std::size_t kKnownCount = std::size(kKnown);

// These four check both ends of each run of object:: numbers, 0 to 18 and 19 to 27, so a row added
// or dropped inside a run stops the build instead of shifting numbers silently. Two rows swapped
// within a run would still pass.
static_assert(std::string_view(kKnown[object::kFamily].name) == "family");
static_assert(std::string_view(kKnown[object::kVariable].name) == "variable");
static_assert(std::string_view(kKnown[object::kSize].name) == "size");
static_assert(std::string_view(kKnown[object::kHintStyle].name) == "hintstyle");

// The known numbers in the order of their names, for a binary search.
constexpr std::array<ObjectId, kKnownCount> kByName = [] {
    std::array<ObjectId, kKnownCount> order{};
    for (std::size_t i = 0; i < kKnownCount; ++i) order[i] = static_cast<ObjectId>(i);
    std::sort(order.begin(), order.end(),
              [](ObjectId a, ObjectId b) { return std::string_view(kKnown[a].name) < kKnown[b].name; });
    return order;
}();

// lower_bound gives the first name not less than the one sought, which need not be equal: "colour"
// lands on "decorative", and a name after "width" lands on the end. Hence both tests before the
// number is used.
std::optional<ObjectId> findKnown(std::string_view name) {
    const auto at = std::lower_bound(kByName.begin(), kByName.end(), name,
                                     [](ObjectId id, std::string_view n) { return kKnown[id].name < n; });
    if (at == kByName.end() || name != kKnown[*at].name) return std::nullopt;
    return *at;
}

// Programs' own objects, numbered after the known ones. The names live in a
// deque, which never moves them, so that a name handed out stays valid.
constexpr std::size_t kMostOwn = 60000;

// The keys of byName are views into the strings of names, so a string there must neither move nor
// change while its key exists.
struct Own {
    std::mutex lock;
    std::deque<std::string> names;
    std::unordered_map<std::string_view, ObjectId> byName;
};

Own& own() { return lasting<Own>(); }

}  // namespace

std::optional<ObjectId> findObject(const char* name) noexcept {
    if (!name) return std::nullopt;
    if (const auto known = findKnown(name)) return known;
    Own& table = own();
    std::lock_guard hold(table.lock);
    const auto found = table.byName.find(std::string_view(name));
    if (found == table.byName.end()) return std::nullopt;
    return found->second;
}

std::optional<ObjectId> internObject(const char* name) noexcept {
    if (!name) return std::nullopt;
    if (const auto known = findKnown(name)) return known;
    Own& table = own();
    try {
        std::lock_guard hold(table.lock);
        if (const auto found = table.byName.find(std::string_view(name)); found != table.byName.end())
            return found->second;
        // ObjectId has 16 bits; the highest number this limit allows is 54 + 59999 = 60053, so the
        // cast below loses nothing.
        if (table.names.size() >= kMostOwn) return std::nullopt;
        const auto id = static_cast<ObjectId>(kKnownCount + table.names.size());
        table.names.emplace_back(name);
        try {
            // The key views the stored copy, not the caller's text, which may be gone after the
            // call.
            table.byName.emplace(table.names.back(), id);
        } catch (...) {
            // Without its key the name could not be found again and would be stored twice under
            // two numbers, so it is taken back.
            table.names.pop_back();
            throw;
        }
        return id;
    } catch (...) {
        return std::nullopt;
    }
}

// The lock covers the deque's own bookkeeping, which internObject may be changing. The returned
// text needs no lock afterwards. A number not yet given out yields the empty string.
const char* objectName(ObjectId id) noexcept {
    if (id < kKnownCount) return kKnown[id].name;
    Own& table = own();
    std::lock_guard hold(table.lock);
    const std::size_t at = id - kKnownCount;
    return at < table.names.size() ? table.names[at].c_str() : "";
}

FcType declaredType(ObjectId id) noexcept { return id < kKnownCount ? kKnown[id].type : FcTypeVoid; }

}  // namespace quelldex::porting
