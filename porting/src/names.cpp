// FcNameParse and FcNameUnparse: the interface's text form of a pattern,
// read and written through name_text/, the one home of its grammar. Every
// object of the interface is read into the pattern with all its values, as
// its type says; an object of a program's own, with its values as texts.
#include "c_boundary.hpp"
#include "char_set.hpp"
#include "lang_values.hpp"
#include "pattern.hpp"

#include "name_text/grammar.hpp"
#include "name_text/vocabulary.hpp"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

using namespace quelldex::porting;
using namespace quelldex::name_text;

namespace {

void add(Pattern& p, ObjectId object, const FcValue& value) {
    if (addValue(p, object, value, true, Binding::Strong) == Added::OutOfMemory) throw std::bad_alloc();
}

FcValue typed(FcType type) {
    FcValue v{};
    v.type = type;
    return v;
}

struct CharSetRelease {
    void operator()(FcCharSet* set) const noexcept { FcCharSetDestroy(set); }
};

// Adds one value read from the text, as the object's type says.
void addRead(Pattern& p, ObjectId object, FcType type, const NameValue& read) {
    switch (type) {
        case FcTypeString: {
            FcValue v = typed(FcTypeString);
            v.u.s = reinterpret_cast<const FcChar8*>(read.text.c_str());
            return add(p, object, v);
        }
        case FcTypeInteger:
        case FcTypeDouble: {
            // A number that is no whole one stays a double, whatever the object.
            const bool whole = type == FcTypeInteger && read.number == std::floor(read.number);
            FcValue v = typed(whole ? FcTypeInteger : FcTypeDouble);
            if (whole)
                v.u.i = static_cast<int>(read.number);
            else
                v.u.d = read.number;
            return add(p, object, v);
        }
        case FcTypeBool: {
            FcValue v = typed(FcTypeBool);
            v.u.b = read.number != 0 ? FcTrue : FcFalse;
            return add(p, object, v);
        }
        case FcTypeMatrix: {
            const FcMatrix m{read.matrix[0], read.matrix[1], read.matrix[2], read.matrix[3]};
            FcValue v = typed(FcTypeMatrix);
            v.u.m = &m;
            return add(p, object, v);
        }
        case FcTypeCharSet: {
            const std::unique_ptr<FcCharSet, CharSetRelease> set(FcCharSetCreate());
            if (!set) throw std::bad_alloc();
            for (const auto& [first, last] : read.ranges)
                for (FcChar32 c = first; c <= last; ++c)
                    if (!FcCharSetAddChar(set.get(), c)) throw std::bad_alloc();
            FcValue v = typed(FcTypeCharSet);
            v.u.c = set.get();
            return add(p, object, v);
        }
        case FcTypeLangSet:
            for (const std::string& tag : read.tags) {
                FcValue v = typed(FcTypeString);
                v.u.s = reinterpret_cast<const FcChar8*>(tag.c_str());
                add(p, object, v);
            }
            return;
        default: return;
    }
}

std::string hexWord(FcChar32 c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", c);
    return buffer;
}

// A character set as the text form writes one: hex ranges, "20-7e a0".
std::string charSetText(const FcCharSet* set) {
    std::string text;
    std::optional<FcChar32> first;
    FcChar32 last = 0;
    const auto close = [&] {
        if (!first) return;
        if (!text.empty()) text += ' ';
        text += hexWord(*first);
        if (last != *first) text += "-" + hexWord(last);
        first.reset();
    };
    for (const CharPage& page : pagesOf(set)) {
        for (FcChar32 bit = 0; bit < 256; ++bit) {
            if (!(page.bits[bit >> 5] >> (bit & 31) & 1)) continue;
            const FcChar32 c = page.index << 8 | bit;
            if (first && c == last + 1) {
                last = c;
                continue;
            }
            close();
            first = last = c;
        }
    }
    close();
    return text;
}

// The text of a value, or nullopt for one the text form cannot write.
std::optional<std::string> valueText(const FcValue& v) {
    switch (v.type) {
        case FcTypeString: return std::string(reinterpret_cast<const char*>(v.u.s));
        case FcTypeInteger: return formatNumber(v.u.i);
        case FcTypeDouble: return formatNumber(v.u.d);
        case FcTypeBool: return std::string(v.u.b ? "True" : "False");
        case FcTypeMatrix:
            return formatNumber(v.u.m->xx) + " " + formatNumber(v.u.m->xy) + " " + formatNumber(v.u.m->yx) + " " +
                   formatNumber(v.u.m->yy);
        case FcTypeCharSet: return charSetText(v.u.c);
        case FcTypeLangSet: {
            std::string text;
            for (const std::string& tag : tagsOf(v)) text += (text.empty() ? "" : "|") + tag;
            if (text.empty()) return std::nullopt;
            return text;
        }
        default: return std::nullopt;
    }
}

}  // namespace

// Values that are none of their object's type, and bare words that name
// nothing, are left out.
extern "C" FcPattern* FcNameParse(const FcChar8* name) noexcept {
    if (!name) return nullptr;
    FcPattern* made = quelldex_porting_FcPatternCreate();
    if (!made) return nullptr;
    Pattern& p = *patternOf(made);
    const bool done = atBoundary(
        [&] {
            const ParsedName parsed = parseName(reinterpret_cast<const char*>(name));
            for (const std::string& family : parsed.families) {
                FcValue v = typed(FcTypeString);
                v.u.s = reinterpret_cast<const FcChar8*>(family.c_str());
                add(p, object::kFamily, v);
            }
            for (double size : parsed.sizes) {
                FcValue v = typed(FcTypeDouble);
                v.u.d = size;
                add(p, object::kSize, v);
            }
            for (const NameProperty& property : parsed.properties) {
                if (property.values.empty()) continue;
                const std::optional<ObjectId> object = internObject(property.object.c_str());
                if (!object) throw std::bad_alloc();
                const FcType type = declaredType(*object);
                if (property.known) {
                    for (const NameValue& value : property.values)
                        if (value.valid) addRead(p, *object, type, value);
                    continue;
                }
                // A program's own object: its values as texts.
                for (const NameValue& value : property.values) addRead(p, *object, FcTypeString, value);
            }
            return true;
        },
        false);
    if (done) return made;
    quelldex_porting_FcPatternDestroy(made);
    return nullptr;
}

// Every object the pattern holds, the families first and the point sizes
// after them; the values the text form cannot write (a face, a pointer)
// are left out. The text comes from the C runtime's heap: free() or
// FcStrFree releases it.
extern "C" FcChar8* FcNameUnparse(FcPattern* pat) noexcept {
    const Pattern* p = patternOf(pat);
    if (!p) return nullptr;
    return atBoundary(
        [&]() -> FcChar8* {
            ParsedName name;
            FcValue v;
            for (int id = 0; getValue(*p, object::kFamily, id, &v) == FcResultMatch; ++id)
                if (v.type == FcTypeString) name.families.emplace_back(reinterpret_cast<const char*>(v.u.s));
            for (int id = 0; getValue(*p, object::kSize, id, &v) == FcResultMatch; ++id) {
                if (v.type == FcTypeInteger) name.sizes.push_back(v.u.i);
                if (v.type == FcTypeDouble) name.sizes.push_back(v.u.d);
            }
            for (ObjectId object : objectsOf(*p)) {
                if (object == object::kFamily || object == object::kSize) continue;
                NameProperty property;
                property.object = objectName(object);
                for (int id = 0; getValue(*p, object, id, &v) == FcResultMatch; ++id) {
                    if (std::optional<std::string> text = valueText(v)) {
                        NameValue value;
                        value.text = std::move(*text);
                        property.values.push_back(std::move(value));
                    }
                }
                if (!property.values.empty()) name.properties.push_back(std::move(property));
            }
            const std::string printed = printName(name);
            return FcStrCopy(reinterpret_cast<const FcChar8*>(printed.c_str()));
        },
        static_cast<FcChar8*>(nullptr));
}

// The named constants of the text form ("bold", "mono", "hintfull", ...),
// in any letter case; where a name stands for two objects ("normal"), the
// first listed, the weight.
extern "C" FcBool FcNameConstant(const FcChar8* string, int* result) noexcept {
    if (!string) return FcFalse;
    const NamedConstant* constant = findConstant(reinterpret_cast<const char*>(string));
    if (!constant) return FcFalse;
    if (result) *result = constant->value;
    return FcTrue;
}

// A pattern holds any object under any name, so there is nothing to
// register: both answer FcFalse and change nothing, as the interface has
// since it stopped keeping a table of types.
extern "C" FcBool FcNameRegisterObjectTypes(const FcObjectType*, int) noexcept { return FcFalse; }

extern "C" FcBool FcNameUnregisterObjectTypes(const FcObjectType*, int) noexcept { return FcFalse; }
