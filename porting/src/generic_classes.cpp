/*
 * Sorts the served fonts into generic classes by their own metadata, then uses the result to spell
 * out generic names in a request. rankClasses() gives each font its bits from classesOf(), folds
 * them into familyClasses and writes an ordered list of family ids per class into classFamilies.
 * expandGenerics() reads those lists, so ranking has to come before expansion, and the fonts'
 * family keys and ids before ranking.
 */
#include "generic_classes.hpp"

#include "family_choice/generic_families.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quelldex::porting {

namespace {

// The OS/2 table's family classes (sFamilyClass >> 8) and PANOSE's first
// two bytes, family kind and serif style, as the table documents them.
constexpr int kOldstyleSerif = 1, kTransitionalSerif = 2, kModernSerif = 3, kClarendonSerif = 4, kSlabSerif = 5,
              kFreeformSerif = 7, kSansSerif = 8, kOrnamental = 9, kScript = 10;
constexpr int kPanoseLatinText = 2, kPanoseHandWritten = 3, kPanoseDecorative = 4;
constexpr int kPanoseFirstSerif = 2, kPanoseLastSerif = 10, kPanoseFirstSans = 11, kPanoseLastSans = 13;

constexpr std::size_t index(GenericClass c) { return static_cast<std::size_t>(c); }

// How near a face comes to a family's regular one: upright, of regular
// weight and normal width; 0 is the regular face itself.
double irregularity(const ServedFont& font) {
    // The three distances add up, so small ones count together: a Medium (100) face of
    // semi-condensed width (87) gives 20 + 13 = 33, past kRegularEnough, though either alone would
    // pass.
    return std::fabs(font.weight - FC_WEIGHT_REGULAR) + std::fabs(static_cast<double>(font.slant)) +
           std::fabs(font.width - FC_WIDTH_NORMAL);
}

// A face this near counts as a family's regular one: Book (75) and Medium
// (100) faces, upright and of normal width, do.
constexpr double kRegularEnough = 25;

// The starting values are neutral for the folds in rankClasses(): true for the "and", a huge
// distance for the minimum, zeros for the maximum.
struct FamilyRank {
    bool monospaced = true;       // every face of it
    double regularity = 1e9;      // of its face nearest the regular one (lower is nearer)
    std::size_t languages = 0;    // the widest coverage of a face: the languages it covers, ...
    FcChar32 codePoints = 0;      // ... then its code points
};

}  // namespace

std::string_view libraryFallback(GenericClass c) noexcept {
    switch (c) {
        case GenericClass::SansSerif: return "helvetica";
        case GenericClass::Serif: return "timesnewroman";
        case GenericClass::Monospace: return "courier";
        default: return {};
    }
}

// Compares the name of the entry found, not the caller's spelling. An entry that matches no class
// here gives nullopt, as an unknown name does.
std::optional<GenericClass> genericClassOf(std::string_view family) noexcept {
    const family_choice::GenericFamily* generic = family_choice::genericFamily(family);
    if (!generic) return std::nullopt;
    const std::string_view name = generic->name;
    if (name == "sans" || name == "sans-serif" || name == "sans serif" || name == "system-ui")
        return GenericClass::SansSerif;
    if (name == "serif") return GenericClass::Serif;
    if (name == "monospace" || name == "mono") return GenericClass::Monospace;
    if (name == "cursive") return GenericClass::Cursive;
    if (name == "fantasy") return GenericClass::Fantasy;
    if (name == "emoji") return GenericClass::Emoji;
    return std::nullopt;
}

std::uint8_t classesOf(const ServedFont& font) noexcept {
    std::uint8_t classes = 0;
    if (font.hasSpacing && (font.spacing == FC_MONO || font.spacing == FC_CHARCELL))
        classes |= classBit(GenericClass::Monospace);
    if (font.hasTraits && font.color) classes |= classBit(GenericClass::Emoji);
    if (!font.hasOs2) return classes;
    // The class is the high byte: 0x0805 >> 8 is 8, sans serif.
    const int familyClass = font.familyClass >> 8;
    const int kind = font.panose[0], serifStyle = font.panose[1];
    const bool latinText = kind == kPanoseLatinText;
    // Either source is enough, so a font whose sources disagree, say class 8 with PANOSE bytes 2
    // and 5, gets both the sans-serif and the serif bit.
    if (familyClass == kSansSerif || (latinText && serifStyle >= kPanoseFirstSans && serifStyle <= kPanoseLastSans))
        classes |= classBit(GenericClass::SansSerif);
    const bool serifClass = (familyClass >= kOldstyleSerif && familyClass <= kSlabSerif) ||
                            familyClass == kFreeformSerif;
    if (serifClass || (latinText && serifStyle >= kPanoseFirstSerif && serifStyle <= kPanoseLastSerif))
        classes |= classBit(GenericClass::Serif);
    if (familyClass == kScript || kind == kPanoseHandWritten) classes |= classBit(GenericClass::Cursive);
    if (familyClass == kOrnamental || kind == kPanoseDecorative) classes |= classBit(GenericClass::Fantasy);
    return classes;
}

void rankClasses(ServedFonts& fonts) {
    for (ServedFont& font : fonts.fonts) font.classes = classesOf(font);
    // All bits set is neutral for the "&=" below; a family id that no font refers to keeps 0xFF.
    fonts.familyClasses.assign(fonts.familyIds.size(), 0xFF);
    for (const ServedFont& font : fonts.fonts) {
        // One face lacking a class takes it from the whole family: a proportional bold beside a
        // monospaced regular clears Monospace.
        fonts.familyClasses[font.familyId] &= font.classes;
        for (std::uint32_t id : font.otherFamilyIds) fonts.familyClasses[id] &= font.classes;
    }
    for (std::size_t c = 0; c < index(GenericClass::Count); ++c) {
        const auto generic = static_cast<GenericClass>(c);
        std::map<std::string, FamilyRank> families;
        std::set<std::string> fallbacks;  // the families the library's fallback takes
        const std::string_view fallback = libraryFallback(generic);
        for (const ServedFont& font : fonts.fonts) {
            if (font.familyKey.empty()) continue;
            // The empty check is needed because find() of an empty text succeeds on any key. This
            // stands before the class test, so "helveticaneue" is a sans-serif fallback even if
            // its fonts lack that class.
            if (!fallback.empty() && font.familyKey.find(fallback) != std::string::npos)
                fallbacks.insert(font.familyKey);
            if (!(font.classes & classBit(generic))) continue;
            FamilyRank& rank = families[font.familyKey];
            rank.monospaced = rank.monospaced && (font.classes & classBit(GenericClass::Monospace));
            rank.regularity = std::min(rank.regularity, irregularity(font));
            // Pairs compare languages first, and both counts are taken from the same face: 200
            // languages with 1000 code points beat 150 with 5000.
            const auto coverage = std::make_pair(font.languages.size(), font.codePoints);
            if (coverage > std::make_pair(rank.languages, rank.codePoints)) {
                rank.languages = font.languages.size();
                rank.codePoints = font.codePoints;
            }
        }
        std::vector<std::pair<std::string, FamilyRank>> ranked(families.begin(), families.end());
        const bool textClass = generic == GenericClass::SansSerif || generic == GenericClass::Serif;
        // Smaller keys come first, and false sorts before true. Regularity counts only as near
        // enough or not, so distances of 5 and 20 tie and coverage decides. The counts become
        // doubles before they are negated, since an unsigned 0 would stay 0 and sort ahead of the
        // wrapped others. Families that still tie keep the map's name order.
        std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
            const auto key = [&](const FamilyRank& r) {
                return std::make_tuple(textClass && r.monospaced, r.regularity > kRegularEnough,
                                       -static_cast<double>(r.languages), -static_cast<double>(r.codePoints));
            };
            return key(a.second) < key(b.second);
        });
        std::vector<std::uint32_t>& order = fonts.classFamilies[c];
        order.clear();
        // at() throws for a key without an id, so familyIds must hold every font's familyKey.
        const auto add = [&](const std::string& family) { order.push_back(fonts.familyIds.at(family)); };
        if (fallbacks.count(std::string(fallback))) add(std::string(fallback));
        for (const std::string& family : fallbacks)
            if (family != fallback) add(family);
        for (const auto& [family, rank] : ranked)
            if (!fallbacks.count(family)) add(family);
    }
}

bool expandGenerics(Pattern& p) noexcept {
    Element* families = nullptr;
    for (Element& element : p.elements)
        if (element.object == object::kFamily) families = &element;
    if (!families) return true;
    const auto genericOf = [](const HeldValue& held) -> std::optional<GenericClass> {
        if (held.value().type != FcTypeString) return std::nullopt;
        return genericClassOf(reinterpret_cast<const char*>(held.value().u.s));
    };
    if (std::none_of(families->values.begin(), families->values.end(),
                     [&](const HeldValue& held) { return genericOf(held).has_value(); }))
        return true;
    const ServedFonts* fonts = servedFonts();
    if (!fonts) return false;
    try {
        // Filled from the whole list before anything is added, so in "sans-serif, Arial" Arial
        // keeps its place after the generic name and is not spelled ahead of it.
        std::set<std::string> named;  // keys of the families the list holds
        for (const HeldValue& held : families->values)
            if (held.value().type == FcTypeString) named.insert(nameKey(reinterpret_cast<const char*>(held.value().u.s)));
        std::vector<HeldValue> spelled;
        for (const HeldValue& held : families->values) {
            if (const std::optional<GenericClass> generic = genericOf(held)) {
                std::size_t added = 0;
                for (std::uint32_t id : fonts->classFamilies[index(*generic)]) {
                    if (added == kMostSpelledFamilies) break;
                    const std::string name(fonts->familyNames[id]);
                    // The insert both tests and records the name. Families skipped here don't
                    // count towards the limit, so a second "sans-serif" in the list goes on with
                    // the next families of the class.
                    if (!named.insert(nameKey(name)).second) continue;
                    FcValue v{};
                    v.type = FcTypeString;
                    v.u.s = reinterpret_cast<const FcChar8*>(name.c_str());
                    spelled.emplace_back(v, held.binding());
                    ++added;
                }
            }
            spelled.emplace_back(held.value(), held.binding());
        }
        // The new list is built aside and moved in only when complete, so an exception above
        // leaves the pattern untouched.
        families->values = std::move(spelled);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace quelldex::porting
