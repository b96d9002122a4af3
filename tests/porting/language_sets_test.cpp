// The language sets, the string sets and the weight conversions, as a
// ported program calls them through the drop-in header.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

namespace quelldex::testing {
namespace {

// Only the pointer's type changes, since FcChar8 is an unsigned char. Nothing is copied, so the
// text must outlive the use of the result.
const FcChar8* text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// The texts of a string set, by a list over it; the set is destroyed.
std::set<std::string> textsOf(FcStrSet* set) {
    // A std::set sorts and merges, so comparisons through this helper say nothing about order or
    // repeats. The StringSets test that checks order walks its list by hand.
    std::set<std::string> texts;
    FcStrList* list = FcStrListCreate(set);
    FcStrSetDestroy(set);  // the list holds the set
    while (FcChar8* t = FcStrListNext(list)) texts.insert(reinterpret_cast<char*>(t));
    // This ends the last hold on the strings, which is why the loop copies each one first.
    FcStrListDone(list);
    return texts;
}

// The caller destroys the result. A refused tag is reported here, and the set comes back without
// it.
FcLangSet* langs(std::initializer_list<const char*> tags) {
    FcLangSet* ls = FcLangSetCreate();
    for (const char* tag : tags) EXPECT_TRUE(FcLangSetAdd(ls, text(tag)));
    return ls;
}

// A tag that is held gives Equal whatever its case and whether "_" or "-" joins it. The same
// language with another territory gives DifferentTerritory in both directions: "en-gb" against a
// held "en", and "zh" against a held "zh-TW". "tlh" follows the same rule although the table has
// no characters for it.
TEST(LanguageSets, HasLangTellsATerritoryFromALanguage) {
    FcLangSet* ls = langs({"en", "zh-TW", "sr_Latn", "tlh"});
    const struct {
        const char* lang;
        FcLangResult result;
    } cases[] = {
        {"en", FcLangEqual},          {"EN", FcLangEqual},         {"en-gb", FcLangDifferentTerritory},
        {"zh-tw", FcLangEqual},       {"zh_TW", FcLangEqual},      {"zh-cn", FcLangDifferentTerritory},
        {"zh", FcLangDifferentTerritory}, {"sr-latn", FcLangEqual}, {"sr", FcLangDifferentTerritory},
        {"tlh", FcLangEqual},         {"tlh-x", FcLangDifferentTerritory}, {"de", FcLangDifferentLang},
        {"", FcLangDifferentLang},
    };
    for (const auto& c : cases) EXPECT_EQ(FcLangSetHasLang(ls, text(c.lang)), c.result) << c.lang;
    EXPECT_EQ(FcLangSetHasLang(ls, nullptr), FcLangDifferentLang);
    EXPECT_EQ(FcLangSetHasLang(nullptr, text("en")), FcLangDifferentLang);
    // Tags are listed in normal form, not as they were added: "sr_Latn" comes back as "sr-latn".
    EXPECT_EQ(textsOf(FcLangSetGetLangs(ls)), (std::set<std::string>{"en", "zh-tw", "sr-latn", "tlh"}));
    FcLangSetDestroy(ls);
}

TEST(LanguageSets, ContainsCompareEqualAndHash) {
    FcLangSet* a = langs({"en", "de-ch", "fr", "tlh"});
    // The tags of the first set in reverse order: equality and the hash must not depend on the
    // order of adding.
    FcLangSet* b = langs({"tlh", "fr", "de-ch", "en"});
    FcLangSet* sub = langs({"en", "fr"});
    FcLangSet* withTerritory = langs({"en-us", "fr"});  // the set has en, no territory
    FcLangSet* plainGerman = langs({"de"});             // the set has de-ch: a territory of de
    // Two territories of one language do not cover each other: de-ch contains plain de, but not
    // de-at.
    FcLangSet* otherGerman = langs({"de-at"});
    FcLangSet* none = FcLangSetCreate();
    EXPECT_TRUE(FcLangSetEqual(a, b));
    EXPECT_EQ(FcLangSetHash(a), FcLangSetHash(b));
    EXPECT_FALSE(FcLangSetEqual(a, sub));
    EXPECT_TRUE(FcLangSetContains(a, sub));
    EXPECT_FALSE(FcLangSetContains(sub, a));
    EXPECT_TRUE(FcLangSetContains(a, withTerritory));
    EXPECT_TRUE(FcLangSetContains(a, plainGerman));
    EXPECT_FALSE(FcLangSetContains(a, otherGerman));
    EXPECT_TRUE(FcLangSetContains(a, none));
    EXPECT_TRUE(FcLangSetContains(a, nullptr));
    // A null set counts as an empty one, here and in the Contains check above.
    EXPECT_TRUE(FcLangSetEqual(none, nullptr));
    // Compare reports the closest pair between two sets, so one shared tag ("en") is enough for
    // Equal although the sets differ. With no language in common, or with an empty set, the result
    // is DifferentLang.
    EXPECT_EQ(FcLangSetCompare(a, sub), FcLangEqual);
    EXPECT_EQ(FcLangSetCompare(otherGerman, plainGerman), FcLangDifferentTerritory);
    EXPECT_EQ(FcLangSetCompare(plainGerman, sub), FcLangDifferentLang);
    EXPECT_EQ(FcLangSetCompare(none, a), FcLangDifferentLang);
    for (FcLangSet* ls : {a, b, sub, withTerritory, plainGerman, otherGerman, none}) FcLangSetDestroy(ls);
}

TEST(LanguageSets, CopyUnionSubtractAndDel) {
    FcLangSet* a = langs({"en", "fr", "tlh"});
    FcLangSet* b = langs({"fr", "ja", "qya"});
    FcLangSet* copy = FcLangSetCopy(a);
    FcLangSet* both = FcLangSetUnion(a, b);
    FcLangSet* only = FcLangSetSubtract(a, b);
    EXPECT_TRUE(FcLangSetEqual(copy, a));
    EXPECT_EQ(textsOf(FcLangSetGetLangs(both)), (std::set<std::string>{"en", "fr", "ja", "tlh", "qya"}));
    EXPECT_EQ(textsOf(FcLangSetGetLangs(only)), (std::set<std::string>{"en", "tlh"}));
    // The copy is a set of its own.
    EXPECT_TRUE(FcLangSetDel(copy, text("EN")));
    EXPECT_TRUE(FcLangSetDel(copy, text("tlh")));
    EXPECT_TRUE(FcLangSetDel(copy, text("de")));  // not held: no failure
    EXPECT_EQ(textsOf(FcLangSetGetLangs(copy)), (std::set<std::string>{"fr"}));
    // Removing "EN" from the copy must leave the set it was copied from as it was.
    EXPECT_EQ(FcLangSetHasLang(a, text("en")), FcLangEqual);
    EXPECT_FALSE(FcLangSetAdd(nullptr, text("en")));
    EXPECT_FALSE(FcLangSetAdd(a, nullptr));
    EXPECT_EQ(FcLangSetCopy(nullptr), nullptr);
    FcLangSet* fromNull = FcLangSetUnion(nullptr, b);
    EXPECT_TRUE(FcLangSetEqual(fromNull, b));
    for (FcLangSet* ls : {a, b, copy, both, only, fromNull}) FcLangSetDestroy(ls);
    FcLangSetDestroy(nullptr);
}

TEST(LanguageSets, TheTableTheNormalFormAndTheCharacters) {
    const std::set<std::string> all = textsOf(FcGetLangs());
    for (const char* tag : {"en", "de", "ja", "ko", "ru", "zh-cn", "zh-tw", "zh-hk", "sr-latn"})
        EXPECT_TRUE(all.count(tag)) << tag;
    // A lower bound and not an exact count, so the table can grow without breaking the test.
    EXPECT_GT(all.size(), 200u);

    const struct {
        const char* given;
        const char* normal;
    } forms[] = {
        {"en_US.UTF-8", "en"}, {"de_CH", "de-ch"}, {"ZH_tw", "zh-tw"}, {"sr@latin", "sr"},
        {"tlh_XX", "tlh-xx"},  {"C", "c"},         {"ja", "ja"},
    };
    // The encoding after "." and the modifier after "@" are dropped. A territory stays if the
    // table has it (de-ch) and goes if only the language is there (en_US gives "en"). An unknown
    // language keeps its territory: "tlh_XX" gives "tlh-xx".
    for (const auto& form : forms) {
        FcChar8* normal = FcLangNormalize(text(form.given));
        ASSERT_NE(normal, nullptr) << form.given;
        EXPECT_STREQ(reinterpret_cast<char*>(normal), form.normal) << form.given;
        // Each normal form is a new string that the caller frees.
        FcStrFree(normal);
    }
    EXPECT_EQ(FcLangNormalize(text("")), nullptr);
    EXPECT_EQ(FcLangNormalize(nullptr), nullptr);

    // English: a to z in both cases; the same set each time; a territory
    // the table lacks falls back to its language.
    const FcCharSet* english = FcLangGetCharSet(text("en"));
    ASSERT_NE(english, nullptr);
    // 26 letters in two cases.
    EXPECT_EQ(FcCharSetCount(english), 52u);
    EXPECT_TRUE(FcCharSetHasChar(english, 'Q'));
    EXPECT_FALSE(FcCharSetHasChar(english, 0xE4));
    // Compares pointers, not contents: each spelling must lead to the same shared set, which the
    // caller does not destroy.
    EXPECT_EQ(FcLangGetCharSet(text("EN")), english);
    EXPECT_EQ(FcLangGetCharSet(text("en-us")), english);
    const FcCharSet* german = FcLangGetCharSet(text("de"));
    ASSERT_NE(german, nullptr);
    EXPECT_TRUE(FcCharSetHasChar(german, 0xC4));  // Ä, the upper case of ä
    EXPECT_TRUE(FcCharSetIsSubset(english, german));
    EXPECT_EQ(FcLangGetCharSet(text("tlh")), nullptr);
    EXPECT_EQ(FcLangGetCharSet(nullptr), nullptr);
}

TEST(StringSets, HoldEachTextOnceAndListThemInOrder) {
    FcStrSet* set = FcStrSetCreate();
    // Adding "one" again succeeds without adding anything, whereas deleting an absent text below
    // returns false.
    for (const char* t : {"one", "two", "one", "three"}) EXPECT_TRUE(FcStrSetAdd(set, text(t)));
    EXPECT_TRUE(FcStrSetMember(set, text("two")));
    EXPECT_FALSE(FcStrSetMember(set, text("Two")));
    EXPECT_TRUE(FcStrSetDel(set, text("two")));
    EXPECT_FALSE(FcStrSetDel(set, text("two")));
    FcStrList* list = FcStrListCreate(set);
    std::string walked;
    for (int pass = 0; pass < 2; ++pass) {
        while (FcChar8* t = FcStrListNext(list)) walked += std::string(reinterpret_cast<char*>(t)) + ";";
        // Without the rewind the second pass would start at the end of the list and add nothing to
        // the walk.
        FcStrListFirst(list);
    }
    EXPECT_EQ(walked, "one;three;one;three;");
    FcStrSet* other = FcStrSetCreate();
    FcStrSetAdd(other, text("three"));
    FcStrSetAdd(other, text("one"));
    // The other set was filled in the opposite order, so equality looks at members only.
    EXPECT_TRUE(FcStrSetEqual(set, other));
    FcStrSetAdd(other, text("four"));
    EXPECT_FALSE(FcStrSetEqual(set, other));
    // The list keeps the set alive after the program's last reference.
    FcStrSetDestroy(set);
    FcStrListFirst(list);
    EXPECT_STREQ(reinterpret_cast<char*>(FcStrListNext(list)), "one");
    FcStrListDone(list);
    FcStrSetDestroy(other);
    EXPECT_FALSE(FcStrSetAdd(nullptr, text("x")));
    EXPECT_FALSE(FcStrSetMember(nullptr, text("x")));
    EXPECT_EQ(FcStrListCreate(nullptr), nullptr);
    EXPECT_EQ(FcStrListNext(nullptr), nullptr);
}

TEST(StringSets, FileNamesAreMadeAbsolute) {
    const char* savedHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/home/someone", 1);
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    FcStrSet* set = FcStrSetCreate();
    // Covers "~" alone and with a path, doubled slashes, "." and "..", a trailing slash, a
    // relative name and ".." at the root: "/usr//share/./fonts/../fonts/" becomes
    // "/usr/share/fonts", and "/.." becomes "/".
    for (const char* name : {"~/fonts", "/usr//share/./fonts/../fonts/", "relative/x", "/..", "~"})
        EXPECT_TRUE(FcStrSetAddFilename(set, text(name))) << name;
    const std::set<std::string> expected = {"/home/someone/fonts", "/usr/share/fonts",
                                            std::string(folder) + "/relative/x", "/", "/home/someone"};
    // With no HOME there is nothing to put in place of "~", so the name must be refused.
    unsetenv("HOME");
    FcStrSet* homeless = FcStrSetCreate();
    EXPECT_FALSE(FcStrSetAddFilename(homeless, text("~/fonts")));
    FcStrSetDestroy(homeless);
    // HOME is put back before the comparison. If it was unset at the start, it stays unset.
    if (savedHome) setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(textsOf(set), expected);
}

TEST(Weights, BetweenTheDocumentedPairsInBothDirections) {
    const struct {
        double fc, ot;
    } pairs[] = {{0, 100},   {40, 200},  {50, 300},  {55, 350},  {75, 380},  {80, 400},
                 {100, 500}, {180, 600}, {200, 700}, {205, 800}, {210, 900}, {215, 1000}};
    // At the listed pairs both directions must be exact, in the double and the int form alike.
    for (const auto& pair : pairs) {
        EXPECT_EQ(FcWeightFromOpenTypeDouble(pair.ot), pair.fc) << pair.ot;
        EXPECT_EQ(FcWeightToOpenTypeDouble(pair.fc), pair.ot) << pair.fc;
        EXPECT_EQ(FcWeightFromOpenType(static_cast<int>(pair.ot)), static_cast<int>(pair.fc));
        EXPECT_EQ(FcWeightToOpenType(static_cast<int>(pair.fc)), static_cast<int>(pair.ot));
    }
    // Between pairs the scale is linear: 450 lies halfway from 400 to 500, so the result lies
    // halfway from 80 to 100.
    EXPECT_EQ(FcWeightFromOpenTypeDouble(450), 90);     // halfway between regular and medium
    EXPECT_EQ(FcWeightToOpenTypeDouble(190), 650);      // halfway between demibold and bold
    EXPECT_EQ(FcWeightFromOpenTypeDouble(50), 0);       // thin below 100
    // 390 is halfway from 380 to 400, so halfway from 75 to 80.
    EXPECT_EQ(FcWeightFromOpenType(390), 78);           // 77.5 rounded
    // 77 is two fifths of the way from 75 to 80: 380 + 0.4 * 20 = 388.
    EXPECT_EQ(FcWeightToOpenType(77), 388);
    // OpenType weights are accepted above 0 and up to 1000, the other scale from 0 to 215 with
    // both ends included. NaN fails every ordered comparison, so it is tested on its own.
    for (double outside : {0.0, -1.0, 1000.5, std::nan("")}) EXPECT_EQ(FcWeightFromOpenTypeDouble(outside), -1) << outside;
    for (double outside : {-0.5, 215.5, std::nan("")}) EXPECT_EQ(FcWeightToOpenTypeDouble(outside), -1) << outside;
    EXPECT_EQ(FcWeightFromOpenType(0), -1);
    EXPECT_EQ(FcWeightToOpenType(216), -1);
}

}  // namespace
}  // namespace quelldex::testing
