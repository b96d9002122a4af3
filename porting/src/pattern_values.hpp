// Reading a pattern as the wider interface reads one: every object the
// library answers, through FcPatternGet as well as through the typed get
// calls; the values the porting library keeps beside a pattern; the facts a
// font file gives for itself; and `id`, which counts values (a family list)
// rather than being ignored.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace quelldex::porting {

// The value records the porting library reads and writes.
FcValue textValue(const char* text) noexcept;
FcValue integerValue(int i) noexcept;
FcValue doubleValue(double d) noexcept;
FcValue boolValue(FcBool b) noexcept;
FcValue charSetValue(const FcCharSet* set) noexcept;

// The type of a value a C caller made, read as the integer it stored: C
// lets any int stand in an FcType, and in C++ reading one outside the
// enumerators as an FcType is undefined. Compare it with the enumerators;
// make an FcType of it only once it is one of them.
int typeCode(const FcValue& value) noexcept;

// A double as an integer object holds it: truncated toward zero, NaN as 0,
// clamped to the range of int.
int clampedInteger(double d) noexcept;

// Value `id` of `object` in `p`: FcResultNoMatch when `p` has no such
// object, FcResultNoId when it has fewer values. Texts point into the
// pattern, the library's catalogue or the font facts; none is a copy.
FcResult readValue(const FcPattern* p, const char* object, int id, FcValue* v) noexcept;

// The font file `p` names (a match's, a listed font's, a duplicate's); null
// for a request.
const char* fileOf(const FcPattern* p) noexcept;

// Every family of `p`, in order. Throws std::bad_alloc.
std::vector<std::string> familiesOf(const FcPattern* p);

// Whether `object` has the same values, in the same order, in `a` and in
// `b`; integers and doubles compare as numbers, texts and character sets by
// their content.
bool sameValues(const FcPattern* a, const FcPattern* b, const char* object) noexcept;

}  // namespace quelldex::porting
