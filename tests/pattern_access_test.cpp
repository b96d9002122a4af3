// Patterns: what each object name stores and answers, what is refused, and
// the substitution step clients run before matching.
#include "test_profile.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quelldex::testing {
namespace {

// Patterns belong to the library and go back through its own destroy call. Held this way, they are
// released even when an ASSERT leaves a test early.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// A fatal assertion cannot be used in a function that returns a value, so a failed creation is
// only recorded here and the null pattern is still handed on.
Pattern newPattern() {
    Pattern p(FcPatternCreate());
    EXPECT_NE(p, nullptr);
    return p;
}

const FcChar8* text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// Returns a copy, which stays valid when the pattern is changed or destroyed. The marker text
// keeps a pattern without a family apart from one whose family is empty.
std::string family(const FcPattern* p) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, 0, &s) != FcResultMatch) return "<no match>";
    return reinterpret_cast<const char*>(s);
}

TEST(PatternAccess, FreshPatternReadsZerosAndFixedAnswers) {
    Pattern p = newPattern();
    struct IntegerCase {
        const char* object;
        int expected;
    };
    // Only the first element spells out its type, which is enough for the list's type to be
    // deduced. The value starts at -1, which no case expects, so a call that reports a match
    // without writing an answer is caught.
    for (const IntegerCase& c : {IntegerCase{FC_SLANT, 0}, {FC_WEIGHT, 0}, {FC_SPACING, 0}, {FC_INDEX, 0},
                                 {FC_HINT_STYLE, FC_HINT_FULL}}) {
        int value = -1;
        EXPECT_EQ(FcPatternGetInteger(p.get(), c.object, 0, &value), FcResultMatch) << c.object;
        EXPECT_EQ(value, c.expected) << c.object;
    }
    double size = -1;
    EXPECT_EQ(FcPatternGetDouble(p.get(), FC_PIXEL_SIZE, 0, &size), FcResultMatch);
    EXPECT_EQ(size, 0.0);
    for (const char* object : {FC_HINTING, FC_ANTIALIAS}) {
        // Starts as the opposite of the expected answer, so the call must really write it.
        FcBool b = FcFalse;
        EXPECT_EQ(FcPatternGetBool(p.get(), object, 0, &b), FcResultMatch) << object;
        EXPECT_EQ(b, FcTrue) << object;
    }
    // A get without a match has to leave the caller's pointer alone, and the marker shows that it
    // did.
    FcChar8* s = const_cast<FcChar8*>(text("untouched"));
    EXPECT_EQ(FcPatternGetString(p.get(), FC_FAMILY, 0, &s), FcResultNoMatch);
    EXPECT_EQ(FcPatternGetString(p.get(), FC_FILE, 0, &s), FcResultNoMatch);
    EXPECT_STREQ(reinterpret_cast<const char*>(s), "untouched");
}

TEST(PatternAccess, StoredValuesReadBackWhateverTheId) {
    Pattern p = newPattern();
    // -7 and 123456 lie outside fontconfig's own scales for slant and weight, so reading them back
    // shows that values are neither clamped nor rounded to a known step.
    ASSERT_EQ(FcPatternAddInteger(p.get(), FC_SLANT, -7), FcTrue);
    ASSERT_EQ(FcPatternAddInteger(p.get(), FC_WEIGHT, 123456), FcTrue);
    ASSERT_EQ(FcPatternAddInteger(p.get(), FC_SPACING, FC_MONO), FcTrue);
    ASSERT_EQ(FcPatternAddDouble(p.get(), FC_PIXEL_SIZE, 17.25), FcTrue);
    // In fontconfig the id picks one of several values of an object. Here an object has a single
    // value, and 0, 5 and even -1 all get it.
    for (int id : {0, 5, -1}) {
        int i = 0;
        ASSERT_EQ(FcPatternGetInteger(p.get(), FC_SLANT, id, &i), FcResultMatch);
        EXPECT_EQ(i, -7);
        ASSERT_EQ(FcPatternGetInteger(p.get(), FC_WEIGHT, id, &i), FcResultMatch);
        EXPECT_EQ(i, 123456);
        ASSERT_EQ(FcPatternGetInteger(p.get(), FC_SPACING, id, &i), FcResultMatch);
        EXPECT_EQ(i, FC_MONO);
        ASSERT_EQ(FcPatternGetInteger(p.get(), FC_INDEX, id, &i), FcResultMatch);
        EXPECT_EQ(i, 0);
        double d = 0;
        ASSERT_EQ(FcPatternGetDouble(p.get(), FC_PIXEL_SIZE, id, &d), FcResultMatch);
        // 17.25 has an exact binary form, so comparing with == is sound.
        EXPECT_EQ(d, 17.25);
    }
}

TEST(PatternAccess, FamilyIsUpperCasedAndReplaceableByItself) {
    Pattern p = newPattern();
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("Times New Roman")), FcTrue);
    EXPECT_EQ(family(p.get()), "TIMES NEW ROMAN");
    // A second add replaces the family instead of queueing another behind it.
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("Helvetica Neue 55")), FcTrue);
    EXPECT_EQ(family(p.get()), "HELVETICA NEUE 55");
    // The pattern's own text, passed back in.
    FcChar8* own = nullptr;
    ASSERT_EQ(FcPatternGetString(p.get(), FC_FAMILY, 0, &own), FcResultMatch);
    // The argument may be the very storage about to be replaced, so the new text has to be
    // complete before the old one is released or overwritten.
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, own), FcTrue);
    EXPECT_EQ(family(p.get()), "HELVETICA NEUE 55");
    // Only ASCII letters change; UTF-8 passes through.
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("caf\xc3\xa9 sans")), FcTrue);
    EXPECT_EQ(family(p.get()), "CAF\xc3\xa9 SANS");
}

TEST(PatternAccess, UnknownObjectsAndWrongCallsAreRefused) {
    Pattern p = newPattern();
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("Courier")), FcTrue);
    ASSERT_EQ(FcPatternAddInteger(p.get(), FC_WEIGHT, 80), FcTrue);

    // Names have to match exactly: another case, a name cut short and one with a letter too many
    // are all refused. FC_SLANT is a known object, but not one that takes a string.
    for (const char* object : {FC_STYLE, FC_FILE, FC_SLANT, FC_FOUNDRY, "Family", "famil", "familyx", ""})
        EXPECT_EQ(FcPatternAddString(p.get(), object, text("X")), FcFalse) << object;
    // FC_INDEX and FC_HINT_STYLE can be read as integers, as the fresh pattern shows, but cannot
    // be set.
    for (const char* object : {FC_FAMILY, FC_INDEX, FC_HINT_STYLE, FC_SIZE, FC_WIDTH, "Weight", ""})
        EXPECT_EQ(FcPatternAddInteger(p.get(), object, 5), FcFalse) << object;
    for (const char* object : {FC_SIZE, FC_WEIGHT, FC_DPI, "PixelSize"})
        EXPECT_EQ(FcPatternAddDouble(p.get(), object, 5.0), FcFalse) << object;

    // One marker serves the whole loop: had any refused call written to it, the check afterwards
    // would fail.
    int i = 42;
    for (const char* object : {FC_FAMILY, FC_FILE, FC_PIXEL_SIZE, FC_HINTING, FC_WIDTH, FC_SIZE, "SLANT"})
        EXPECT_EQ(FcPatternGetInteger(p.get(), object, 0, &i), FcResultNoMatch) << object;
    EXPECT_EQ(i, 42);
    double d = 42;
    for (const char* object : {FC_SIZE, FC_WEIGHT, FC_DPI})
        EXPECT_EQ(FcPatternGetDouble(p.get(), object, 0, &d), FcResultNoMatch) << object;
    EXPECT_EQ(d, 42);
    FcChar8* s = nullptr;
    for (const char* object : {FC_STYLE, FC_FULLNAME, FC_WEIGHT, "FAMILY"})
        EXPECT_EQ(FcPatternGetString(p.get(), object, 0, &s), FcResultNoMatch) << object;
    // FcBool is an integer type, so it can hold 42, which is neither FcTrue nor FcFalse.
    FcBool b = 42;
    for (const char* object : {FC_AUTOHINT, FC_SCALABLE, FC_OUTLINE, FC_FAMILY})
        EXPECT_EQ(FcPatternGetBool(p.get(), object, 0, &b), FcResultNoMatch) << object;
    EXPECT_EQ(b, 42);

    // Nothing refused changed the pattern.
    EXPECT_EQ(family(p.get()), "COURIER");
    // The weight is the telling one here, as a double of 5.0 was offered for it above and refused.
    ASSERT_EQ(FcPatternGetInteger(p.get(), FC_WEIGHT, 0, &i), FcResultMatch);
    EXPECT_EQ(i, 80);
}

TEST(PatternAccess, BoolAddsAndDeletesAreTrueNoOps) {
    Pattern p = newPattern();
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("Courier")), FcTrue);
    // Unlike the other adds, these report success even for a name that means nothing, so the
    // return value says nothing about an effect; the reads after the loop do.
    for (const char* object : {FC_HINTING, FC_ANTIALIAS, FC_FAMILY, "anything"}) {
        EXPECT_EQ(FcPatternAddBool(p.get(), object, FcFalse), FcTrue) << object;
        EXPECT_EQ(FcPatternDel(p.get(), object), FcTrue) << object;
    }
    FcBool b = FcFalse;
    // Hinting still reads as true after FcFalse was added for it and the object deleted.
    ASSERT_EQ(FcPatternGetBool(p.get(), FC_HINTING, 0, &b), FcResultMatch);
    EXPECT_EQ(b, FcTrue);
    EXPECT_EQ(family(p.get()), "COURIER");
}

TEST(PatternAccess, GenericGetAnswersOnlyAntialias) {
    Pattern p = newPattern();
    ASSERT_EQ(FcPatternAddString(p.get(), FC_FAMILY, text("Courier")), FcTrue);
    FcValue v;
    // Type and value are both preset, so a refused get that touched either part of the result
    // would be noticed.
    v.type = FcTypeVoid;
    v.u.i = 77;
    // The family is set and FC_HINTING has an answer through FcPatternGetBool, yet neither is
    // available through this call.
    for (const char* object : {FC_FAMILY, FC_FILE, FC_HINTING, FC_WEIGHT, FC_INDEX}) {
        EXPECT_EQ(FcPatternGet(p.get(), object, 0, &v), FcResultNoMatch) << object;
        EXPECT_EQ(v.type, FcTypeVoid);
        EXPECT_EQ(v.u.i, 77);
    }
    ASSERT_EQ(FcPatternGet(p.get(), FC_ANTIALIAS, 3, &v), FcResultMatch);
    EXPECT_EQ(v.type, FcTypeBool);
    EXPECT_EQ(v.u.b, FcTrue);
}

TEST(PatternAccess, SubstituteFillsOnlyZeroWeightAndSize) {
    struct Case {
        int weight;
        double size;
        int expectedWeight;
        double expectedSize;
    };
    const double nan = std::nan("");
    // Negative zero compares equal to zero and is filled in like it. A weight of -1 is not zero
    // and stays, and NaN compares unequal to everything, so it stays as well.
    for (const Case& c : {Case{0, 0.0, 100, 12.5}, Case{0, -0.0, 100, 12.5}, Case{80, 10.0, 80, 10.0},
                          Case{-1, 12.5, -1, 12.5}, Case{200, nan, 200, nan}}) {
        Pattern p = newPattern();
        FcPatternAddInteger(p.get(), FC_WEIGHT, c.weight);
        FcPatternAddDouble(p.get(), FC_PIXEL_SIZE, c.size);
        FcPatternAddInteger(p.get(), FC_SLANT, 0);
        // The values are checked only after both substitution calls have run, so the test does not
        // settle which of them fills in the defaults.
        FcDefaultSubstitute(p.get());
        EXPECT_EQ(FcConfigSubstitute(nullptr, p.get(), FcMatchPattern), FcTrue);
        // The slant starts at -1 because 0 is the expected answer, and a read that wrote nothing
        // would otherwise pass.
        int weight = 0, slant = -1;
        double size = 0;
        FcPatternGetInteger(p.get(), FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p.get(), FC_SLANT, 0, &slant);
        FcPatternGetDouble(p.get(), FC_PIXEL_SIZE, 0, &size);
        EXPECT_EQ(weight, c.expectedWeight);
        EXPECT_EQ(slant, 0);
        // NaN is not equal even to itself, so this case needs a check of its own.
        if (std::isnan(c.expectedSize)) {
            EXPECT_TRUE(std::isnan(size));
        } else {
            EXPECT_EQ(size, c.expectedSize);
        }
        // Substitution supplies no default family.
        EXPECT_EQ(family(p.get()), "<no match>");
    }
    // Both calls have to accept a null pattern; there is nothing to compare, and coming through
    // without a crash is the test.
    FcDefaultSubstitute(nullptr);
    FcPatternDestroy(nullptr);
}

}  // namespace
}  // namespace quelldex::testing
