// The porting library's patterns: the record behind every FcPattern* it
// hands out. A pattern holds any object with a list of typed values, as
// the wider interface's does; a served font's pattern (a listed, sorted or
// matched font) points at the font's facts instead of copying them, and
// shows those of its objects that it was made with. What a program adds to
// such a pattern replaces the font's values of that object.
#pragma once

#include "object_names.hpp"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace quelldex::porting {

struct ServedFont;  // served_fonts.hpp

// How strongly a request's value binds in a match: FcPatternAdd's strong,
// FcPatternAddWeak's weak.
enum class Binding : std::uint8_t { Weak, Strong };

// A value as a pattern holds it: the FcValue it hands out, whose text or
// matrix is its own copy and whose character set it holds a reference to.
// Move-only.
class HeldValue {
public:
    // A copy of `value`, whose type the caller checked. Throws
    // std::bad_alloc, and leaves nothing behind then.
    HeldValue(const FcValue& value, Binding binding);
    HeldValue(HeldValue&& other) noexcept;
    HeldValue& operator=(HeldValue&& other) noexcept;
    HeldValue(const HeldValue&) = delete;
    HeldValue& operator=(const HeldValue&) = delete;
    ~HeldValue();

    const FcValue& value() const noexcept { return value_; }
    Binding binding() const noexcept { return binding_; }

private:
    void release() noexcept;

    FcValue value_;
    Binding binding_;
};

struct Element {
    ObjectId object;
    std::vector<HeldValue> values;  // never empty
};

struct Pattern {
    // Tells the porting library's records from the library's own patterns,
    // whose first field is a pointer, never this.
    static constexpr std::uint64_t kTag = 0x71647850'61747472;  // "qdxPattr"

    std::uint64_t tag = kTag;
    std::atomic<int> references{1};
    const ServedFont* font = nullptr;  // the font this pattern names; null for a request
    FactMask shown = 0;                // the font's facts it shows, unless an element replaces one
    std::vector<Element> elements;     // in the order first added
};

// The porting library's record behind `p`; null for null and for a pattern
// the library made for a program built against libquelldex alone.
Pattern* patternOf(FcPattern* p) noexcept;
const Pattern* patternOf(const FcPattern* p) noexcept;
inline FcPattern* handleOf(Pattern* p) noexcept { return reinterpret_cast<FcPattern*>(p); }

// A new empty pattern, or one that names `font` and shows the facts of
// `shown`; null when memory runs out.
FcPattern* newPattern() noexcept;
FcPattern* newFontPattern(const ServedFont* font, FactMask shown) noexcept;

// Another reference, and dropping one: the last frees the pattern.
void referencePattern(Pattern& p) noexcept;
void releasePattern(Pattern* p) noexcept;

// Value `id` of `object`: FcResultNoMatch when the pattern holds no value of
// it, FcResultNoId when it holds fewer. Texts and sets point into the
// pattern or the font's facts; none is a copy.
FcResult getValue(const Pattern& p, ObjectId object, int id, FcValue* out) noexcept;

// The binding of value `id` of `object`; strong for the font's facts.
Binding bindingOf(const Pattern& p, ObjectId object, int id) noexcept;

// Whether the pattern holds a value of `object`.
bool holds(const Pattern& p, ObjectId object) noexcept;

// The objects the pattern holds, each once: the font's facts it shows, in
// their order, then its elements, in theirs. Throws std::bad_alloc.
std::vector<ObjectId> objectsOf(const Pattern& p);

enum class Added {
    Stored,
    Refused,      // null, or a type the object's values cannot have
    OutOfMemory,  // the pattern is as it was
};

// Adds `value` to `object`'s values: after them when `append`, else before
// them. An integer object takes a double and a double object an integer,
// as in the interface; a program's own object takes any type. A text, a
// matrix and a language set are copied, a character set gets a reference.
Added addValue(Pattern& p, ObjectId object, const FcValue& value, bool append, Binding binding) noexcept;

// Removes every value of `object`; whether there was one. Needs no memory.
bool deleteObject(Pattern& p, ObjectId object) noexcept;

// Removes value `id` of `object`; whether there was one. False, the pattern
// as it was, when memory runs out too (a font's value that leaves others
// beside it is copied first).
bool removeValue(Pattern& p, ObjectId object, int id) noexcept;

// A copy holding the same values (texts copied, sets referenced) and
// naming the same font; only the objects for which `keep` is true when
// given. Throws std::bad_alloc.
Pattern* copyPattern(const Pattern& p, bool (*keep)(ObjectId, const void*) = nullptr, const void* context = nullptr);

// Whether two values are the same: integers and doubles as numbers, texts
// byte for byte, sets and matrices by what they hold.
bool sameValue(const FcValue& a, const FcValue& b) noexcept;

// Whether `object` has the same values, in the same order, in both.
bool sameObject(const Pattern& a, const Pattern& b, ObjectId object) noexcept;

// Whether both hold the same objects with the same values. Throws
// std::bad_alloc.
bool samePatterns(const Pattern& a, const Pattern& b);

// A hash of what the pattern holds: samePatterns() patterns hash alike.
// Throws std::bad_alloc.
FcChar32 hashPattern(const Pattern& p);

// Every type code the interface's values may have, read as the integer a C
// caller stored: C lets any int stand in an FcType, and in C++ reading one
// outside its enumerators is undefined.
int typeCode(const FcValue& value) noexcept;

}  // namespace quelldex::porting
