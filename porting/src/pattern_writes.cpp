/*
 * Divides what is written to a pattern between the library's own FcPattern and the extras kept
 * beside it. addValue chooses by value type first and object name second: later families, style
 * text, size, dpi and character set go to the extras, other accepted values to the library. The
 * first family in the library's pattern and the rest in moreFamilies form one ordered list.
 * fillUnset uses addValue for families and fills the other gaps directly.
 */
#include "pattern_writes.hpp"

#include "c_boundary.hpp"
#include "char_set.hpp"
#include "pattern_registry.hpp"
#include "pattern_values.hpp"

#include <cstring>
#include <string>

namespace quelldex::porting {

namespace {

bool is(const char* object, const char* name) { return std::strcmp(object, name) == 0; }

bool isDouble(const char* object) { return is(object, "size") || is(object, "dpi") || is(object, "pixelsize"); }

// As the library holds a family: ASCII letters upper-cased.
std::string upperCased(const FcChar8* text) {
    std::string upper(reinterpret_cast<const char*>(text));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The first family goes to the library's pattern; later ones wait in the
// extras, in order. Where the library's own family was removed, the next
// one added takes its place.
AddOutcome addFamily(FcPattern* p, const FcChar8* family, bool append) {
    const PatternExtras* extras = extrasOf(p);
    FcChar8* first = nullptr;
    // familyRemoved outranks the library's answer: when it is set the lookup is skipped and
    // `first` stays null.
    const bool hasFamily =
        !(extras && extras->familyRemoved) && FcPatternGetString(p, "family", 0, &first) == FcResultMatch;
    if (!hasFamily) {
        if (!FcPatternAddString(p, "family", family)) return AddOutcome::OutOfMemory;
        if (extras) editExtras(p)->familyRemoved = false;  // is there: needs no memory
        return AddOutcome::Stored;
    }
    PatternExtras* edit = editExtras(p);
    if (!edit) return AddOutcome::OutOfMemory;
    if (append) {
        edit->moreFamilies.push_back(upperCased(family));
        return AddOutcome::Stored;
    }
    const std::string given(reinterpret_cast<const char*>(family));  // may point into the list
    // The library's current family has to be saved before the add below replaces it. With A in the
    // library and [B] in the list, putting C first gives [A, B] here and then C in the library; if
    // that add fails, erasing the front entry restores [B].
    edit->moreFamilies.insert(edit->moreFamilies.begin(), std::string(reinterpret_cast<const char*>(first)));
    if (!FcPatternAddString(p, "family", reinterpret_cast<const FcChar8*>(given.c_str()))) {
        edit->moreFamilies.erase(edit->moreFamilies.begin());
        return AddOutcome::OutOfMemory;
    }
    return AddOutcome::Stored;
}

AddOutcome stored(bool done) { return done ? AddOutcome::Stored : AddOutcome::NotHeld; }

AddOutcome addNumber(FcPattern* p, const char* object, double d, bool integer) {
    if (is(object, "size") || is(object, "dpi")) {
        PatternExtras* extras = editExtras(p);
        if (!extras) return AddOutcome::OutOfMemory;
        (is(object, "size") ? extras->pointSize : extras->dpi) = d;
        return AddOutcome::Stored;
    }
    // An integer object truncates what it gets, so a weight of 80.9 is stored as 80, while a
    // pixelsize given as the integer 12 is stored as the double 12.0. Objects in neither group
    // keep the type the caller used.
    if (isLibraryInteger(object) || (integer && !isDouble(object)))
        return stored(FcPatternAddInteger(p, object, clampedInteger(d)));
    return stored(FcPatternAddDouble(p, object, d));
}

AddOutcome addCharSet(FcPattern* p, const FcCharSet* set) {
    PatternExtras* extras = editExtras(p);
    if (!extras) return AddOutcome::OutOfMemory;
    // Retain comes before release: when `set` is the one already held, releasing first could drop
    // its last reference and leave a dead pointer.
    retainCharSet(set);
    releaseCharSet(extras->charSet);
    extras->charSet = set;
    return AddOutcome::Stored;
}

}  // namespace

bool isLibraryInteger(const char* object) noexcept {
    return is(object, "slant") || is(object, "weight") || is(object, "spacing");
}

AddOutcome addValue(FcPattern* p, const char* object, const FcValue& value, bool append) noexcept {
    if (!p || !object) return AddOutcome::NotHeld;
    try {
        switch (typeCode(value)) {
            case FcTypeString:
                if (!value.u.s) return AddOutcome::NotHeld;
                if (is(object, "family")) return addFamily(p, value.u.s, append);
                if (is(object, "style")) {
                    PatternExtras* extras = editExtras(p);
                    if (!extras) return AddOutcome::OutOfMemory;
                    extras->style = reinterpret_cast<const char*>(value.u.s);
                    return AddOutcome::Stored;
                }
                return stored(FcPatternAddString(p, object, value.u.s));
            case FcTypeInteger: return addNumber(p, object, value.u.i, true);
            case FcTypeDouble: return addNumber(p, object, value.u.d, false);
            case FcTypeBool: return stored(FcPatternAddBool(p, object, value.u.b));
            case FcTypeCharSet:
                if (!is(object, "charset") || !value.u.c) return AddOutcome::NotHeld;
                return addCharSet(p, value.u.c);
            default: return AddOutcome::NotHeld;
        }
    } catch (...) {
        return AddOutcome::OutOfMemory;
    }
}

bool fillUnset(FcPattern* to, const FcPattern* from) noexcept {
    return atBoundary(
        [&] {
            FcValue v;
            // Families are taken as a whole list or not at all: a single family in `to` keeps
            // every family of `from` out. Appending keeps their order.
            if (readValue(to, "family", 0, &v) != FcResultMatch) {
                for (const std::string& family : familiesOf(from))
                    if (addValue(to, "family", textValue(family.c_str()), true) != AddOutcome::Stored) return false;
            }
            for (const char* object : {"slant", "weight", "spacing"}) {
                // Starting from 0 makes an object without a value look like one that holds 0:
                // weight 0 in `to` and 200 in `from` gives 200, but 80 in `to` stays 80.
                int mine = 0, theirs = 0;
                FcPatternGetInteger(to, object, 0, &mine);
                if (mine == 0 && FcPatternGetInteger(from, object, 0, &theirs) == FcResultMatch && theirs != 0)
                    FcPatternAddInteger(to, object, theirs);
            }
            double mine = 0, theirs = 0;
            FcPatternGetDouble(to, "pixelsize", 0, &mine);
            if (mine == 0 && FcPatternGetDouble(from, "pixelsize", 0, &theirs) == FcResultMatch && theirs != 0)
                FcPatternAddDouble(to, "pixelsize", theirs);

            const PatternExtras* given = extrasOf(from);
            if (!given) return true;
            // Looked up after the family step, since adding a second family can create the extras
            // of `to`.
            const PatternExtras* held = extrasOf(to);
            // Checked first so that `to` gets no extras when there is nothing to put in them.
            const bool needed = (given->pointSize && !(held && held->pointSize)) ||
                                (given->dpi && !(held && held->dpi)) || (given->style && !(held && held->style)) ||
                                (given->charSet && !(held && held->charSet));
            if (!needed) return true;
            PatternExtras* edit = editExtras(to);
            if (!edit) return false;
            if (!edit->pointSize) edit->pointSize = given->pointSize;
            if (!edit->dpi) edit->dpi = given->dpi;
            if (!edit->style) edit->style = given->style;
            if (!edit->charSet && given->charSet) {
                // Both patterns then point at the same set, so each needs a reference of its own.
                retainCharSet(given->charSet);
                edit->charSet = given->charSet;
            }
            return true;
        },
        false);
}

}  // namespace quelldex::porting
