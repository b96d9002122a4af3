#include "font_choice.hpp"

#include "char_set.hpp"
#include "generic_classes.hpp"

#include "family_choice/family_list.hpp"
#include "name_text/style_words.hpp"
#include "name_text/vocabulary.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quelldex::porting {

using name_text::sameIgnoringCase;

namespace {

// The place of each part of a Distance, in the order they count.
enum Part : std::size_t {
    kFilePart,         // a file asked for, and not this font's
    kCoveragePart,     // the request's code points the font lacks
    kCapabilityPart,   // the font format, outline, scalable and colour asked for that it has not
    kNamePart,         // a PostScript or full name asked for, and not this font's
    kStrongFamilyPart, // the rank of its family among the request's
    kLanguagePart,     // how near it comes to the request's languages
    kWeakFamilyPart,   // the rank of its family among the request's weak ones and its fallback
    kSpacingPart,
    kStylePart,
    kWeightPart,
    kSlantPart,
    kWidthPart,
};

template <typename Each> void eachValue(const Pattern& p, ObjectId object, Each each) {
    FcValue v;
    for (int id = 0; getValue(p, object, id, &v) == FcResultMatch; ++id) each(v, bindingOf(p, object, id));
}

std::vector<std::string> textKeys(const Pattern& p, ObjectId object) {
    std::vector<std::string> keys;
    eachValue(p, object, [&](const FcValue& v, Binding) {
        if (v.type == FcTypeString) keys.push_back(nameKey(reinterpret_cast<const char*>(v.u.s)));
    });
    return keys;
}

std::vector<double> numbers(const Pattern& p, ObjectId object) {
    std::vector<double> values;
    eachValue(p, object, [&](const FcValue& v, Binding) {
        if (v.type == FcTypeInteger) values.push_back(v.u.i);
        if (v.type == FcTypeDouble) values.push_back(v.u.d);
    });
    return values;
}

std::optional<bool> firstBool(const Pattern& p, ObjectId object) {
    FcValue v;
    if (getValue(p, object, 0, &v) == FcResultMatch && v.type == FcTypeBool) return v.u.b != FcFalse;
    return std::nullopt;
}

constexpr int kUnranked = -1;

// Gives the view's family `id` the next rank, unless it has one.
void rankFamily(FamilyRanks& ranks, std::uint32_t id) {
    if (ranks.byFamilyId[id] == kUnranked) ranks.byFamilyId[id] = ranks.count++;
}

// Gives a family of the request the next rank, unless it has one; a generic
// name gives each family of its class one.
void addFamily(FamilyRanks& ranks, std::string_view family, const ServedFonts& fonts) {
    if (const std::optional<GenericClass> generic = genericClassOf(family)) {
        for (std::uint32_t id : fonts.classFamilies[static_cast<std::size_t>(*generic)]) rankFamily(ranks, id);
        return;
    }
    std::string key = nameKey(family);
    if (const auto id = fonts.familyIds.find(key); id != fonts.familyIds.end()) {
        if (ranks.byFamilyId[id->second] != kUnranked) return;
        ranks.byFamilyId[id->second] = ranks.count;
    }
    if (ranks.byName.try_emplace(std::move(key), ranks.count).second) ++ranks.count;
}

// Gives every family without a rank the rank after the last.
void closeRanks(FamilyRanks& ranks) {
    for (int& rank : ranks.byFamilyId)
        if (rank == kUnranked) rank = ranks.count;
}

// The best rank of the font's families: its own, and the others its name
// table gives.
int familyRank(const FamilyRanks& ranks, const ServedFont& font) {
    if (font.familyId < ranks.byFamilyId.size()) {
        int rank = ranks.byFamilyId[font.familyId];
        for (std::uint32_t id : font.otherFamilyIds) rank = std::min(rank, ranks.byFamilyId[id]);
        return rank;
    }
    const auto rankOf = [&](const std::string& key) {
        const auto found = ranks.byName.find(key);
        return found == ranks.byName.end() ? ranks.count : found->second;
    };
    int rank = rankOf(font.familyKey);
    for (std::string_view family : font.otherFamilies) rank = std::min(rank, rankOf(nameKey(family)));
    return rank;
}

bool nameIn(const std::vector<std::string>& keys, std::string_view name) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return sameName(key, name); });
}

int spacingDistance(int asked, const ServedFont& font) {
    const int spacing = font.hasSpacing ? font.spacing : FC_PROPORTIONAL;
    if (spacing == asked) return 0;
    const bool monoAsked = asked == FC_MONO || asked == FC_CHARCELL;
    const bool monoGiven = spacing == FC_MONO || spacing == FC_CHARCELL;
    if (monoAsked == monoGiven) return 1;
    return 2;
}

bool isName(ObjectId object) {
    return object == object::kFamily || object == object::kStyle || object == object::kFullName ||
           object == object::kPostscriptName || object == object::kFontFormat;
}

// Whether the font's value of `object` is one of `values`: not for a font
// whose facts have none (a font without a PostScript name is none asked by
// one).
bool factIsOneOf(const ServedFont& font, ObjectId object, const std::vector<FcValue>& values) {
    FcValue fact;
    for (int id = 0; fontValue(font, object, &fact, id); ++id) {
        const bool one = isName(object) ? std::any_of(values.begin(), values.end(), [&](const FcValue& v) {
            return v.type == FcTypeString &&
                   sameName(reinterpret_cast<const char*>(v.u.s), reinterpret_cast<const char*>(fact.u.s));
        }) : std::any_of(values.begin(), values.end(), [&](const FcValue& v) { return sameValue(v, fact); });
        if (one) return true;
    }
    return false;
}

bool hasWord(std::string_view name, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= name.size(); ++at)
        if (sameIgnoringCase(name.substr(at, word.size()), word)) return true;
    return false;
}

// The generic name a request falls back to, for the family the library
// would be asked for (family_choice/: the first of the list that a font has,
// else the first generic name, else the first): monospace when it asks for
// monospaced fonts or names a monospaced generic family. Else, for a family
// that fonts are served of, the class every one of them belongs to by its
// facts (monospace, then sans-serif, then serif), so that a terminal's
// monospaced family falls back to monospaced fonts for the characters it
// lacks. Else the library's own rule for a family no font has: sans-serif
// when the family has SANS or SWISS in its name, else serif; and a family
// that holds the name of the library's own fallback for a class (Courier,
// Helvetica) stands for that class, as the library's table pairs them, so
// that a PDF's standard Helvetica and Courier, and a terminal's Courier,
// fall back to a sans-serif and a monospaced font, not to a serif one.
std::string_view fallbackGeneric(const Request& request, const ServedFonts& fonts) {
    const auto served = [&](const std::string& family) { return fonts.familyIds.count(nameKey(family)) > 0; };
    const std::optional<std::string> asked = family_choice::chooseFamily(request.families, served).family;
    if (request.spacing == FC_MONO || request.spacing == FC_CHARCELL ||
        (asked && genericClassOf(*asked) == GenericClass::Monospace))
        return "monospace";
    if (asked) {
        if (const auto id = fonts.familyIds.find(nameKey(*asked)); id != fonts.familyIds.end()) {
            const std::uint8_t classes = fonts.familyClasses[id->second];
            if (classes & classBit(GenericClass::Monospace)) return "monospace";
            if (classes & classBit(GenericClass::SansSerif)) return "sans-serif";
            if (classes & classBit(GenericClass::Serif)) return "serif";
        }
    }
    const auto names = [&](GenericClass c) {
        return asked && nameKey(*asked).find(libraryFallback(c)) != std::string::npos;
    };
    if (names(GenericClass::Monospace)) return "monospace";
    if (asked && (hasWord(*asked, "sans") || hasWord(*asked, "swiss") || names(GenericClass::SansSerif)))
        return "sans-serif";
    return "serif";
}

}  // namespace

Request readRequest(const Pattern& p, const ServedFonts& fonts) {
    Request request;
    FcValue v;
    if (getValue(p, object::kFile, 0, &v) == FcResultMatch && v.type == FcTypeString)
        request.file = reinterpret_cast<const char*>(v.u.s);
    if (getValue(p, object::kCharSet, 0, &v) == FcResultMatch && v.type == FcTypeCharSet) request.charSet = v.u.c;
    request.fontFormats = textKeys(p, object::kFontFormat);
    request.outline = firstBool(p, object::kOutline);
    request.scalable = firstBool(p, object::kScalable);
    request.color = firstBool(p, object::kColor);
    request.postscriptNames = textKeys(p, object::kPostscriptName);
    request.fullNames = textKeys(p, object::kFullName);
    request.strongFamilies.byFamilyId.assign(fonts.familyIds.size(), kUnranked);
    request.weakFamilies.byFamilyId.assign(fonts.familyIds.size(), kUnranked);
    eachValue(p, object::kFamily, [&](const FcValue& family, Binding binding) {
        if (family.type != FcTypeString) return;
        const std::string_view name = reinterpret_cast<const char*>(family.u.s);
        request.families.emplace_back(name);
        addFamily(binding == Binding::Strong ? request.strongFamilies : request.weakFamilies, name, fonts);
    });
    eachValue(p, object::kLang, [&](const FcValue& lang, Binding) { appendWanted(lang, request.langs); });
    if (getValue(p, object::kSpacing, 0, &v) == FcResultMatch && (v.type == FcTypeInteger || v.type == FcTypeDouble))
        request.spacing = v.type == FcTypeInteger ? v.u.i : static_cast<int>(v.u.d);
    addFamily(request.weakFamilies, fallbackGeneric(request, fonts), fonts);
    closeRanks(request.strongFamilies);
    closeRanks(request.weakFamilies);
    request.styles = textKeys(p, object::kStyle);
    request.weights = numbers(p, object::kWeight);
    request.slants = numbers(p, object::kSlant);
    request.widths = numbers(p, object::kWidth);
    name_text::StyleReading words;
    if (getValue(p, object::kStyle, 0, &v) == FcResultMatch && v.type == FcTypeString)
        words = name_text::readStyle(reinterpret_cast<const char*>(v.u.s));
    request.weight = !request.weights.empty() ? request.weights.front() : words.weight.value_or(FC_WEIGHT_REGULAR);
    request.slant = !request.slants.empty() ? request.slants.front() : words.slant.value_or(FC_SLANT_ROMAN);
    request.width = !request.widths.empty() ? request.widths.front() : FC_WIDTH_NORMAL;
    for (ObjectId fact = 0; fact < object::kFactCount; ++fact) {
        if (fact == object::kCharSet || fact == object::kLang) continue;
        std::vector<FcValue> values;
        eachValue(p, fact, [&](const FcValue& value, Binding) { values.push_back(value); });
        if (!values.empty()) request.listTerms.emplace_back(fact, std::move(values));
    }
    return request;
}

Distance distance(const Request& request, const ServedFont& font) noexcept {
    Distance d{};
    if (request.file && (!font.file || *request.file != font.file)) d[kFilePart] = 1;
    if (request.charSet)
        d[kCoveragePart] = font.hasCharSet ? missingFrom(request.charSet, font.pages) : FcCharSetCount(request.charSet);
    double capabilities = 0;
    if (!request.fontFormats.empty() && !nameIn(request.fontFormats, font.fontFormat)) ++capabilities;
    if (request.outline && font.hasOutline && *request.outline != font.outline) ++capabilities;
    if (request.scalable && font.hasOutline && *request.scalable != font.scalable) ++capabilities;
    if (request.color && font.hasTraits && *request.color != font.color) ++capabilities;
    d[kCapabilityPart] = capabilities;
    const bool namesAsked = !request.postscriptNames.empty() || !request.fullNames.empty();
    if (namesAsked && !nameIn(request.postscriptNames, font.postscriptName) &&
        !nameIn(request.fullNames, font.fullName))
        d[kNamePart] = 1;
    d[kStrongFamilyPart] = familyRank(request.strongFamilies, font);
    if (!request.langs.empty()) {
        int best = 3 * static_cast<int>(request.langs.size());
        for (std::size_t i = 0; i < request.langs.size(); ++i) {
            const int near = languageDistance(font, request.langs[i]);
            if (near < 2) best = std::min(best, 3 * static_cast<int>(i) + near);
        }
        d[kLanguagePart] = best;
    }
    d[kWeakFamilyPart] = familyRank(request.weakFamilies, font);
    if (request.spacing) d[kSpacingPart] = spacingDistance(*request.spacing, font);
    if (!request.styles.empty()) {
        auto at = std::find(request.styles.begin(), request.styles.end(), font.styleKey);
        for (const std::string& key : font.otherStyleKeys)
            at = std::min(at, std::find(request.styles.begin(), request.styles.end(), key));
        d[kStylePart] = static_cast<double>(at - request.styles.begin());
    }
    d[kWeightPart] = std::fabs(font.weight - request.weight);
    d[kSlantPart] = std::fabs(font.slant - request.slant);
    d[kWidthPart] = std::fabs(font.width - request.width);
    return d;
}

bool answersList(const Request& request, const ServedFont& font) noexcept {
    if (request.charSet && font.hasCharSet && missingFrom(request.charSet, font.pages) != 0) return false;
    if (!request.langs.empty() &&
        std::none_of(request.langs.begin(), request.langs.end(),
                     [&](const WantedLanguage& language) { return languageDistance(font, language) < 2; }))
        return false;
    return std::all_of(request.listTerms.begin(), request.listTerms.end(),
                       [&](const auto& term) { return factIsOneOf(font, term.first, term.second); });
}

namespace {

bool nearer(const ServedFont* a, const Distance& da, const ServedFont* b, const Distance& db) {
    if (da != db) return da < db;
    return a->order < b->order;
}

// Whether `font` has a code point that `covered` (a bitmap of every page)
// lacks; its code points are added to it.
bool addsCoverage(std::vector<std::array<std::uint32_t, FC_CHARSET_MAP_SIZE>>& covered, const ServedFont& font) {
    bool adds = false;
    for (const CharPage& page : font.pages) {
        if (page.index >= covered.size()) continue;
        auto& into = covered[page.index];
        for (std::size_t i = 0; i < page.bits.size(); ++i) {
            if (page.bits[i] & ~into[i]) adds = true;
            into[i] |= page.bits[i];
        }
    }
    return adds;
}

}  // namespace

std::vector<const ServedFont*> sortFonts(const Request& request, std::vector<const ServedFont*> candidates,
                                         bool trim) {
    struct Weighed {
        Distance distance;
        const ServedFont* font;
    };
    std::vector<Weighed> weighed;
    weighed.reserve(candidates.size());
    for (const ServedFont* font : candidates) weighed.push_back({distance(request, *font), font});
    std::sort(weighed.begin(), weighed.end(), [](const Weighed& a, const Weighed& b) {
        return nearer(a.font, a.distance, b.font, b.distance);
    });
    std::vector<const ServedFont*> sorted;
    sorted.reserve(candidates.size());
    std::vector<std::array<std::uint32_t, FC_CHARSET_MAP_SIZE>> covered;
    if (trim) covered.resize(0x110000 >> 8);
    for (const Weighed& entry : weighed) {
        const ServedFont* font = entry.font;
        // The first stays whatever it covers: it is the match.
        const bool adds = trim && font->hasCharSet ? addsCoverage(covered, *font) : true;
        if (!adds && !sorted.empty()) continue;
        sorted.push_back(font);
    }
    return sorted;
}

const ServedFont* nearestFont(const Request& request, const std::vector<const ServedFont*>& candidates) noexcept {
    const ServedFont* best = nullptr;
    Distance bestDistance{};
    for (const ServedFont* font : candidates) {
        const Distance d = distance(request, *font);
        if (!best || nearer(font, d, best, bestDistance)) {
            best = font;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace quelldex::porting
