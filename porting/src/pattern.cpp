/*
 * Keeps patterns as two layers: a served font whose facts show through where a bit of `shown` is
 * set, and elements that hold the pattern's own values. Reads try the elements first and then the
 * font. The first write to a fact copies the font's values into an element and clears the bit, so
 * an object is answered by one layer at a time. HeldValue owns what its value points to, and a
 * reference count decides when the whole pattern is freed. Comparing and hashing go through the
 * same reads, so it makes no difference which layer a value comes from.
 */
#include "pattern.hpp"

#include "char_set.hpp"
#include "lang_values.hpp"
#include "served_fonts.hpp"
#include "start.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace quelldex::porting {

namespace {

// A plain scan in the order of adding. The pointer holds until p.elements next grows or loses an
// entry.
const Element* elementOf(const Pattern& p, ObjectId object) {
    for (const Element& element : p.elements)
        if (element.object == object) return &element;
    return nullptr;
}

Element* elementOf(Pattern& p, ObjectId object) {
    return const_cast<Element*>(elementOf(std::as_const(p), object));
}

// Whether the font's value of `object` shows through the pattern: the
// pattern names a font, shows that fact, and holds no element of its own.
bool showsFact(const Pattern& p, ObjectId object) {
    // Elements are not looked at here: the functions that push an element for an object clear its
    // bit in the same step. For numbers from kFactCount on, factBit is 0 and the answer is false.
    return p.font && (p.shown & factBit(object)) != 0;
}

// The font's value `id` of `object`, when it shows through.
bool factValue(const Pattern& p, ObjectId object, FcValue* out, int id = 0) {
    return showsFact(p, object) && fontValue(*p.font, object, out, id);
}

// An element of the font's values of `object` that show through, but value
// `skipped` when not negative, room made for one more. Throws
// std::bad_alloc.
Element factElement(const Pattern& p, ObjectId object, int skipped = -1) {
    // Starting from the font's values lets a write act on what readers saw before it. The spare
    // place lets addValue insert its value without a new allocation: three values of the font give
    // room for four. Strong is also what bindingOf answers for a fact, so the change of layer does
    // not alter bindings.
    Element element{object, {}};
    const int count = showsFact(p, object) ? fontValueCount(*p.font, object) : 0;
    element.values.reserve(static_cast<std::size_t>(count) + 1);
    FcValue fact;
    for (int id = 0; id < count; ++id)
        if (id != skipped && fontValue(*p.font, object, &fact, id)) element.values.emplace_back(fact, Binding::Strong);
    return element;
}

// Whether `type` may be a value of `object`.
bool typeFits(ObjectId object, int type) {
    // Programs' own objects take any type, and the two number types stand in for each other: a
    // weight may be 80 or 80.5. HeldValue keeps the type as given, with no conversion to the
    // declared one.
    const FcType declared = declaredType(object);
    if (declared == FcTypeVoid) return true;
    const bool numeric = type == FcTypeInteger || type == FcTypeDouble;
    if (declared == FcTypeInteger || declared == FcTypeDouble) return numeric;
    // A language is asked for by its tag as often as by a set.
    if (declared == FcTypeLangSet) return type == FcTypeLangSet || type == FcTypeString;
    return type == declared;
}

// Covers the types whose pointer HeldValue copies or retains; addValue must ask this before making
// one.
bool pointsToNothing(const FcValue& value) {
    switch (value.type) {
        case FcTypeString: return !value.u.s;
        case FcTypeMatrix: return !value.u.m;
        case FcTypeCharSet: return !value.u.c;
        case FcTypeLangSet: return !value.u.l;
        default: return false;
    }
}

// The result depends on the order of mixing, so a list of values hashes differently when its
// values change places.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
    return hash;
}

// A null text gives the same hash as an empty one: the starting number.
std::uint64_t textHash(const FcChar8* text) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const FcChar8* c = text; c && *c; ++c) hash = (hash ^ *c) * 1099511628211u;
    return hash;
}

// Must agree with sameValue: values equal there need equal hashes here. That is why integers and
// doubles share the seed 1 and are both hashed as doubles, so that 12 and 12.0 match, and why a
// bool is reduced to zero or not zero.
std::uint64_t valueHash(const FcValue& v) {
    switch (v.type) {
        case FcTypeInteger: return mix(1, std::hash<double>{}(static_cast<double>(v.u.i)));
        case FcTypeDouble: return mix(1, std::hash<double>{}(v.u.d));
        case FcTypeString: return mix(3, textHash(v.u.s));
        case FcTypeBool: return mix(4, static_cast<std::uint64_t>(v.u.b != FcFalse));
        case FcTypeMatrix:
            return mix(mix(mix(mix(5, std::hash<double>{}(v.u.m->xx)), std::hash<double>{}(v.u.m->xy)),
                           std::hash<double>{}(v.u.m->yx)),
                       std::hash<double>{}(v.u.m->yy));
        case FcTypeCharSet: return mix(6, charSetHash(v.u.c));
        case FcTypeLangSet: return mix(8, langSetHash(v.u.l));
        default: return mix(static_cast<std::uint64_t>(v.type), reinterpret_cast<std::uintptr_t>(v.u.f));
    }
}

}  // namespace

// A C caller can put any number in the type field, and loading one outside the enum's range as
// FcType is undefined. Copying the bytes into the underlying integer makes it a plain number that
// addValue can range-check.
int typeCode(const FcValue& value) noexcept {
    std::underlying_type_t<FcType> code;
    static_assert(sizeof code == sizeof value.type);
    std::memcpy(&code, &value.type, sizeof code);
    return static_cast<int>(code);
}

// ---- HeldValue --------------------------------------------------------------

HeldValue::HeldValue(const FcValue& value, Binding binding) : value_(value), binding_(binding) {
    // value_ starts as a shallow copy, and each case replaces or retains the pointer it borrowed.
    // If a case throws, the destructor does not run, so the caller's pointer still in value_ is
    // not freed.
    switch (value.type) {
        case FcTypeString: {
            char* copy = strdup(reinterpret_cast<const char*>(value.u.s));
            if (!copy) throw std::bad_alloc();
            value_.u.s = reinterpret_cast<const FcChar8*>(copy);
            break;
        }
        case FcTypeMatrix: value_.u.m = new FcMatrix(*value.u.m); break;
        // The set is shared, not copied: value_ keeps the same pointer, and releaseCharSet in
        // release() balances this call.
        case FcTypeCharSet: retainCharSet(value.u.c); break;
        case FcTypeLangSet:
            value_.u.l = copyLangSet(value.u.l);
            if (!value_.u.l) throw std::bad_alloc();
            break;
        // Numbers and bools are complete already. A face stays the caller's pointer, and release()
        // leaves it alone.
        default: break;
    }
}

HeldValue::HeldValue(HeldValue&& other) noexcept : value_(other.value_), binding_(other.binding_) {
    // Ownership has passed on; as FcTypeVoid the source has nothing to release. Being noexcept
    // lets a vector move values when it grows.
    other.value_.type = FcTypeVoid;
}

HeldValue& HeldValue::operator=(HeldValue&& other) noexcept {
    // Moving a value onto itself would release it first and then keep the dead pointer.
    if (this != &other) {
        release();
        value_ = other.value_;
        binding_ = other.binding_;
        other.value_.type = FcTypeVoid;
    }
    return *this;
}

HeldValue::~HeldValue() { release(); }

// Each case undoes its counterpart in the constructor: free for strdup, delete for new.
void HeldValue::release() noexcept {
    switch (value_.type) {
        case FcTypeString: std::free(const_cast<FcChar8*>(value_.u.s)); break;
        case FcTypeMatrix: delete value_.u.m; break;
        case FcTypeCharSet: releaseCharSet(value_.u.c); break;
        case FcTypeLangSet: destroyLangSet(const_cast<FcLangSet*>(value_.u.l)); break;
        default: break;
    }
    // Makes a second call do nothing.
    value_.type = FcTypeVoid;
}

// ---- Making and freeing -------------------------------------------------------

Pattern* patternOf(FcPattern* p) noexcept {
    return const_cast<Pattern*>(patternOf(static_cast<const FcPattern*>(p)));
}

// The library's pattern records begin with a pointer (its family), which is
// never the tag: 8 bytes are read, which every pattern record holds.
const Pattern* patternOf(const FcPattern* p) noexcept {
    // Callers get null both for no pattern and for a record of another kind, and must test for it
    // before use.
    if (!p) return nullptr;
    std::uint64_t tag;
    std::memcpy(&tag, p, sizeof tag);
    return tag == Pattern::kTag ? reinterpret_cast<const Pattern*>(p) : nullptr;
}

FcPattern* newPattern() noexcept {
    touchMarker();
    Pattern* made = new (std::nothrow) Pattern;
    return made ? handleOf(made) : nullptr;
}

// Copies no fact: the reads fetch each one from `font` when asked, and answer just those whose bit
// is set in `shown`.
FcPattern* newFontPattern(const ServedFont* font, FactMask shown) noexcept {
    touchMarker();
    Pattern* made = new (std::nothrow) Pattern;
    if (!made) return nullptr;
    made->font = font;
    made->shown = shown;
    return handleOf(made);
}

// Relaxed order is enough, since the caller already holds a reference that keeps the pattern
// alive.
void referencePattern(Pattern& p) noexcept { p.references.fetch_add(1, std::memory_order_relaxed); }

// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. The
// acquire-release order makes the other holders' writes visible before the delete.
void releasePattern(Pattern* p) noexcept {
    if (!p || p->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    p->tag = 0;
    delete p;
}

// ---- Reading -------------------------------------------------------------------

FcResult getValue(const Pattern& p, ObjectId object, int id, FcValue* out) noexcept {
    // An element decides alone, even for an id it lacks; the font is not asked. *out receives the
    // struct, not a copy of what it points to, so its text or set still belongs to the pattern.
    if (const Element* element = elementOf(p, object)) {
        if (id < 0 || static_cast<std::size_t>(id) >= element->values.size()) return FcResultNoId;
        *out = element->values[static_cast<std::size_t>(id)].value();
        return FcResultMatch;
    }
    FcValue fact;
    if (!factValue(p, object, &fact)) return FcResultNoMatch;
    // Value 0 was fetched first to tell the two failures apart: if the font has two families, id 5
    // gives FcResultNoId, while an object with no value at all gives FcResultNoMatch. On failure
    // *out is left as it was.
    if (id != 0 && !factValue(p, object, &fact, id)) return FcResultNoId;
    *out = fact;
    return FcResultMatch;
}

// Facts have no stored binding and count as Strong; so does an id that does not exist.
Binding bindingOf(const Pattern& p, ObjectId object, int id) noexcept {
    const Element* element = elementOf(p, object);
    if (!element || id < 0 || static_cast<std::size_t>(id) >= element->values.size()) return Binding::Strong;
    return element->values[static_cast<std::size_t>(id)].binding();
}

bool holds(const Pattern& p, ObjectId object) noexcept {
    FcValue ignored;
    return elementOf(p, object) || factValue(p, object, &ignored);
}

// Facts come first, in the order of their numbers, then elements in the order they were added, so
// a fact that is written to moves to the end. A bit may be set for a fact the font has no value
// for; factValue leaves those out.
std::vector<ObjectId> objectsOf(const Pattern& p) {
    std::vector<ObjectId> objects;
    objects.reserve(object::kFactCount + p.elements.size());
    for (ObjectId fact = 0; fact < object::kFactCount; ++fact) {
        FcValue ignored;
        if (!elementOf(p, fact) && factValue(p, fact, &ignored)) objects.push_back(fact);
    }
    for (const Element& element : p.elements) objects.push_back(element.object);
    return objects;
}

// ---- Writing -------------------------------------------------------------------

// Everything that needs memory is made before the pattern changes: the
// copy of the value, and the element that takes the place of a font's
// fact; what follows only moves values into room already made.
Added addValue(Pattern& p, ObjectId object, const FcValue& value, bool append, Binding binding) noexcept {
    const int type = typeCode(value);
    // Refuses FcTypeUnknown, which is -1, along with FcTypeVoid and numbers beyond the last known
    // type.
    if (type <= FcTypeVoid || type > FcTypeLangSet) return Added::Refused;
    if (!typeFits(object, type) || pointsToNothing(value)) return Added::Refused;
    try {
        // Once this copy exists `value` is not read again, so it may come from this very pattern.
        HeldValue held(value, binding);
        if (Element* element = elementOf(p, object)) {
            element->values.reserve(element->values.size() + 1);
            element->values.insert(append ? element->values.end() : element->values.begin(), std::move(held));
            return Added::Stored;
        }
        // With the font's families A and B, appending C gives A, B, C and putting it in front
        // gives C, A, B.
        Element added = factElement(p, object);
        added.values.insert(append ? added.values.end() : added.values.begin(), std::move(held));
        p.elements.reserve(p.elements.size() + 1);
        p.elements.push_back(std::move(added));
        // Cleared last, when nothing can fail any more; done earlier, a failed allocation would
        // leave the fact in neither layer.
        p.shown &= ~factBit(object);
        return Added::Stored;
    } catch (...) {
        return Added::OutOfMemory;
    }
}

bool deleteObject(Pattern& p, ObjectId object) noexcept {
    const auto at = std::find_if(p.elements.begin(), p.elements.end(),
                                 [&](const Element& element) { return element.object == object; });
    if (at != p.elements.end()) {
        // If the element had replaced a fact, its bit is already clear, so the font's value does
        // not come back.
        p.elements.erase(at);
        return true;
    }
    // Hiding the bit is enough to delete a fact; the font itself is not touched. An object without
    // a value gives false.
    FcValue ignored;
    if (!factValue(p, object, &ignored)) return false;
    p.shown &= ~factBit(object);
    return true;
}

bool removeValue(Pattern& p, ObjectId object, int id) noexcept {
    if (id < 0) return false;
    if (Element* element = elementOf(p, object)) {
        if (static_cast<std::size_t>(id) >= element->values.size()) return false;
        // Drops the element with its last value. Left empty, it would still be listed by
        // objectsOf, and getValue would answer FcResultNoId where FcResultNoMatch is due.
        if (element->values.size() == 1) return deleteObject(p, object);
        element->values.erase(element->values.begin() + id);
        return true;
    }
    FcValue fact;
    if (!factValue(p, object, &fact, id)) return false;
    // With a single value there is nothing to keep, so hiding the fact does the job without
    // allocating.
    if (fontValueCount(*p.font, object) == 1) return deleteObject(p, object);
    // The font's other values stay, as an element of the pattern's own.
    try {
        // Taking id 1 from the font's A, B, C leaves an element with A and C.
        Element kept = factElement(p, object, id);
        p.elements.reserve(p.elements.size() + 1);
        p.elements.push_back(std::move(kept));
        p.shown &= ~factBit(object);
        return true;
    } catch (...) {
        // Out of memory looks the same to the caller as a value that is not there; the pattern
        // still reads as before.
        return false;
    }
}

// ---- Copies and comparisons ---------------------------------------------------------

Pattern* copyPattern(const Pattern& p, bool (*keep)(ObjectId, const void*), const void* context) {
    // Owned here until the end, so that an exception frees the half-made copy. The font is shared
    // by pointer, while the elements are copied value by value.
    auto copy = std::make_unique<Pattern>();
    copy->font = p.font;
    copy->shown = p.shown;
    // A null `keep` copies everything. Otherwise it is asked about both layers: a refused fact
    // loses its bit, and a refused element is skipped below.
    if (keep) {
        for (ObjectId fact = 0; fact < object::kFactCount; ++fact)
            if (!keep(fact, context)) copy->shown &= ~factBit(fact);
    }
    copy->elements.reserve(p.elements.size());
    for (const Element& element : p.elements) {
        if (keep && !keep(element.object, context)) continue;
        Element copied{element.object, {}};
        copied.values.reserve(element.values.size());
        for (const HeldValue& value : element.values) copied.values.emplace_back(value.value(), value.binding());
        copy->elements.push_back(std::move(copied));
    }
    touchMarker();
    return copy.release();
}

// Numbers compare across their two types, so 12 equals 12.0. Otherwise the types must agree: a
// language given as a string differs from one given as a set. Faces are equal when they are the
// same pointer.
bool sameValue(const FcValue& a, const FcValue& b) noexcept {
    const auto numeric = [](const FcValue& v) { return v.type == FcTypeInteger || v.type == FcTypeDouble; };
    const auto number = [](const FcValue& v) { return v.type == FcTypeInteger ? v.u.i : v.u.d; };
    if (numeric(a) && numeric(b)) return number(a) == number(b);
    if (a.type != b.type) return false;
    switch (a.type) {
        case FcTypeString:
            return std::strcmp(reinterpret_cast<const char*>(a.u.s), reinterpret_cast<const char*>(b.u.s)) == 0;
        case FcTypeBool: return (a.u.b != FcFalse) == (b.u.b != FcFalse);
        case FcTypeCharSet: return FcCharSetEqual(a.u.c, b.u.c) == FcTrue;
        case FcTypeMatrix: return FcMatrixEqual(a.u.m, b.u.m) == FcTrue;
        case FcTypeLangSet: return sameLangSets(a.u.l, b.u.l);
        case FcTypeVoid: return true;
        default: return a.u.f == b.u.f;
    }
}

// Walks both lists in step, so the order of values counts; bindings do not.
bool sameObject(const Pattern& a, const Pattern& b, ObjectId object) noexcept {
    for (int id = 0;; ++id) {
        FcValue va, vb;
        const FcResult ra = getValue(a, object, id, &va);
        const FcResult rb = getValue(b, object, id, &vb);
        // Reached when at least one list has ended. With two values against three, id 2 matches on
        // one side alone and the answer is false; when both end together, or neither holds the
        // object, it is true.
        if (ra != FcResultMatch || rb != FcResultMatch) return (ra == FcResultMatch) == (rb == FcResultMatch);
        if (!sameValue(va, vb)) return false;
    }
}

bool samePatterns(const Pattern& a, const Pattern& b) {
    // Sorted copies are compared, so the order in which objects were added does not matter.
    std::vector<ObjectId> ofA = objectsOf(a), ofB = objectsOf(b);
    if (ofA.size() != ofB.size()) return false;
    std::sort(ofA.begin(), ofA.end());
    std::sort(ofB.begin(), ofB.end());
    if (ofA != ofB) return false;
    return std::all_of(ofA.begin(), ofA.end(), [&](ObjectId object) { return sameObject(a, b, object); });
}

// Objects are hashed apart and added, so that their order does not count.
FcChar32 hashPattern(const Pattern& p) {
    std::uint64_t sum = 0;
    for (ObjectId object : objectsOf(p)) {
        // The object's number goes in first, so the same value under two objects hashes
        // differently. Programs' own numbers follow the order in which names were first seen, so a
        // hash involving them can change from one run to the next.
        std::uint64_t hash = mix(0, object);
        FcValue v;
        for (int id = 0; getValue(p, object, id, &v) == FcResultMatch; ++id) hash = mix(hash, valueHash(v));
        sum += hash;
    }
    // Folds the upper half into the lower before the cut to 32 bits: a sum of 0x100000002 gives 3.
    return static_cast<FcChar32>(sum ^ (sum >> 32));
}

}  // namespace quelldex::porting
