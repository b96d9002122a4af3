// How lists, sorts and matches choose among fonts: what a request asks,
// read once per call; whether a font answers every property a list names;
// and how near a font comes to a request, as an order of fonts in which
// the first is the match.
#pragma once

#include "lang_values.hpp"
#include "pattern.hpp"
#include "served_fonts.hpp"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quelldex::porting {

// The ranks of the families a request stands for: by the view's family
// numbers (ServedFont::familyId) for a served font, one look, and by name
// for a font of a program's set that the view lacks. A family of none has
// the rank `count`.
struct FamilyRanks {
    std::vector<int> byFamilyId;
    std::unordered_map<std::string, int> byName;
    int count = 0;
};

// A request, as the choice reads it. Names are keys (nameKey()).
struct Request {
    std::optional<std::string> file;
    const FcCharSet* charSet = nullptr;
    std::vector<std::string> fontFormats;
    std::optional<bool> outline, scalable, color;
    std::vector<std::string> postscriptNames, fullNames;
    // The rank of each family the request's families stand for, strong and
    // weak ones apart: its own families in order, each generic name as the
    // families of its class (generic_classes.hpp), and after them, weak,
    // the generic name the request falls back to.
    FamilyRanks strongFamilies, weakFamilies;
    std::vector<std::string> families;  // its own families, as given (for lists)
    std::vector<WantedLanguage> langs;
    std::optional<int> spacing;
    std::vector<std::string> styles;
    std::vector<double> weights, slants, widths;  // as given (for lists)
    // What a match weighs fonts against: the first value given, else what
    // the style's words say, else regular, roman, normal.
    double weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    // What a list asks: each fact the request holds (but its character set
    // and languages, above), with the request's values of it.
    std::vector<std::pair<ObjectId, std::vector<FcValue>>> listTerms;
};

// Reads `p` as a request against `fonts`' generic classes. Throws
// std::bad_alloc.
Request readRequest(const Pattern& p, const ServedFonts& fonts);

// How far a font is from a request: compared in order, lower is nearer.
using Distance = std::array<double, 12>;
Distance distance(const Request& request, const ServedFont& font) noexcept;

// Whether `font` answers every property of the request that a served font
// has: for each fact object the request holds, the font's value must be
// one of the request's (families and styles ignoring case and blanks,
// numbers as numbers; a font with no value of it answers none), its
// character set must hold the request's, and it must cover one of the
// request's languages.
bool answersList(const Request& request, const ServedFont& font) noexcept;

// The fonts of `candidates`, nearest first; ties keep their order. With
// `trim`, a font after the first that covers no code point the fonts before
// it do not is left out. Throws std::bad_alloc.
std::vector<const ServedFont*> sortFonts(const Request& request, std::vector<const ServedFont*> candidates,
                                         bool trim);

// The nearest of `candidates`; null for none.
const ServedFont* nearestFont(const Request& request, const std::vector<const ServedFont*>& candidates) noexcept;

}  // namespace quelldex::porting
