// FcFreeTypeQuery, FcFreeTypeQueryFace and FcFreeTypeQueryAll: a pattern
// of what a face says of itself, for a program that looks at a font file
// itself (a font manager's preview, a program's own fonts). The facts are
// read as every served font's are (facts/font_facts.hpp) and given as the
// objects a listed font answers with; the pattern is the program's, and
// names a file that need not be registered.
#include "c_boundary.hpp"
#include "char_set.hpp"
#include "lang_sets.hpp"

#include "facts/font_facts.hpp"

#include <fontconfig/fcfreetype.h>

#include <cmath>
#include <memory>

using namespace quelldex;
using namespace quelldex::porting;

namespace {

const FcChar8* text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// A number of the interface's scales as an integer where it is one, as a
// program compares it, else as the double it is.
bool addNumber(FcPattern* p, const char* object, double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e9)
        return quelldex_porting_FcPatternAddInteger(p, object, static_cast<int>(value));
    return quelldex_porting_FcPatternAddDouble(p, object, value);
}

bool addText(FcPattern* p, const char* object, const std::string& value) {
    return value.empty() || quelldex_porting_FcPatternAddString(p, object, text(value));
}

// Every object the facts answer, and the file and face given; false when
// memory runs out.
bool addFacts(FcPattern* p, const facts::FontFacts& facts, const FcChar8* file, unsigned int id) {
    bool done = addText(p, FC_FAMILY, facts.family) && addText(p, FC_STYLE, facts.style) &&
                addText(p, FC_FULLNAME, facts.fullName) && addText(p, FC_POSTSCRIPT_NAME, facts.postscriptName) &&
                addText(p, FC_FONTFORMAT, facts.fontFormat) && addNumber(p, FC_WEIGHT, facts.weight) &&
                quelldex_porting_FcPatternAddInteger(p, FC_SLANT, facts.slant) &&
                addNumber(p, FC_WIDTH, facts.width) &&
                quelldex_porting_FcPatternAddInteger(p, FC_INDEX, static_cast<int>(id)) &&
                quelldex_porting_FcPatternAddBool(p, FC_OUTLINE, facts.outline) &&
                quelldex_porting_FcPatternAddBool(p, FC_SCALABLE, facts.scalable) &&
                quelldex_porting_FcPatternAddBool(p, FC_COLOR, facts.color) &&
                quelldex_porting_FcPatternAddBool(p, FC_VARIABLE, facts.variable) &&
                quelldex_porting_FcPatternAddBool(p, FC_SYMBOL, facts.symbol);
    for (const std::string& family : facts.otherFamilies) done = done && addText(p, FC_FAMILY, family);
    for (const std::string& style : facts.otherStyles) done = done && addText(p, FC_STYLE, style);
    if (done && file) done = quelldex_porting_FcPatternAddString(p, FC_FILE, file);
    // The interface names the spacing of fonts that have one alone.
    if (done && facts.spacing != facts::kSpacingProportional)
        done = quelldex_porting_FcPatternAddInteger(p, FC_SPACING, facts.spacing);
    if (done && facts.hasFontVersion) done = quelldex_porting_FcPatternAddInteger(p, FC_FONTVERSION, facts.fontVersion);
    if (done) {
        FcCharSet* charset = charSetOfPages(facts.charset);
        done = charset && FcPatternAddCharSet(p, FC_CHARSET, charset);
        FcCharSetDestroy(charset);
    }
    if (done) {
        FcLangSet* languages = langSetOf(facts.languages);
        FcValue value;
        value.type = FcTypeLangSet;
        value.u.l = languages;
        done = languages && FcPatternAdd(p, FC_LANG, value, FcTrue);
        FcLangSetDestroy(languages);
    }
    return done;
}

FcPattern* patternOf(const facts::FontFacts& facts, const FcChar8* file, unsigned int id) {
    FcPattern* p = quelldex_porting_FcPatternCreate();
    if (p && !addFacts(p, facts, file, id)) {
        quelldex_porting_FcPatternDestroy(p);
        return nullptr;
    }
    return p;
}

}  // namespace

// Null for a null face and when memory runs out. `file` and `id` are given
// as the pattern's "file" and "index", as the program says them.
extern "C" FcPattern* FcFreeTypeQueryFace(const FT_Face face, const FcChar8* file, unsigned int id,
                                          FcBlanks*) noexcept {
    if (!face) return nullptr;
    return atBoundary([&] { return patternOf(facts::factsOfFace(face), file, id); }, static_cast<FcPattern*>(nullptr));
}

// Face `id` of the file; `*count` the faces the file holds (0 for a file
// FreeType does not open). Null for a file or face that cannot be read, and
// when memory runs out.
extern "C" FcPattern* FcFreeTypeQuery(const FcChar8* file, unsigned int id, FcBlanks*, int* count) noexcept {
    if (count) *count = 0;
    if (!file) return nullptr;
    return atBoundary(
        [&]() -> FcPattern* {
            const std::unique_ptr<facts::FontFacts> facts = facts::readFaceOfFile(
                reinterpret_cast<const char*>(file), static_cast<int>(id & 0xFFFF), count);
            return facts ? patternOf(*facts, file, id) : nullptr;
        },
        static_cast<FcPattern*>(nullptr));
}

// Every face of the file for an `id` of -1 (as unsigned: UINT_MAX), else
// face `id` alone; each added to `set`. The named instances of a variable
// font are not listed apart. Returns the patterns added; `*count` the faces
// the file holds.
extern "C" unsigned int FcFreeTypeQueryAll(const FcChar8* file, unsigned int id, FcBlanks* blanks, int* count,
                                           FcFontSet* set) noexcept {
    if (count) *count = 0;
    if (!file || !set) return 0;
    int faces = 0;
    unsigned int added = 0;
    const bool all = id == static_cast<unsigned int>(-1);
    for (unsigned int face = all ? 0 : id;; ++face) {
        FcPattern* p = FcFreeTypeQuery(file, face, blanks, &faces);
        if (p && FcFontSetAdd(set, p))
            ++added;
        else
            quelldex_porting_FcPatternDestroy(p);
        if (!all || face + 1 >= static_cast<unsigned int>(faces)) break;
    }
    if (count) *count = faces;
    return added;
}
