// The porting library's calls, and the library's calls routed through it,
// as a ported program makes them: through the drop-in header, against
// libquelldex itself, on fixture profiles of the tests' own.
#include "foreign_values.h"
#include "ported_profile.hpp"
#include "vap_build.h"

#include "name_text/vocabulary.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quelldex::testing {
namespace {

#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "the tests must see the porting library's header"
#endif

// Registered in this order: a walk that takes the first font gets the
// bitmap font.
const std::vector<FixtureFont> kFonts = {
    {"bitmap.bdf", "Fixture Bitmap", "Bold"},
    {"sans.ttf", "Fixture Sans", "Regular"},
    {"sans-bold.ttf", "Fixture Sans", "Bold"},
    {"sans-italic.ttf", "Fixture Sans", "Italic"},
    {"sans-narrow.ttf", "Fixture Sans Narrow", "Regular"},
    {"mono.ttf", "Fixture Mono", "Regular"},
    {"courier.ttf", "Courier", "Regular"},
    {"helvetica.ttf", "Helvetica", "Regular"},
};

// Takes a font name through the steps a program makes before a match: parse, substitution, then
// defaults. FcDefaultSubstitute comes last so that it fills in what the name and the substitution
// left open. The caller owns the request and must destroy it.
FcPattern* prepared(const char* name) {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    return request;
}

// What a program that parses `name` and matches it gets.
std::string matchedFile(const char* name) {
    FcPattern* request = prepared(name);
    FcResult result = FcResultNoMatch;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    // The name is copied into a string here because the pattern owns the text it answers with, and
    // the pattern is destroyed on the next line.
    const std::string file = answer ? fileName(answer) : "<none>";
    // The answer is null when nothing matched, so this line counts on FcPatternDestroy accepting
    // null.
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
    return file;
}

// Reads value `id` of a string object, or gives the FcResult number in angle brackets when the get
// fails, so that one comparison covers both outcomes. "<1>" is FcResultNoMatch, the pattern lacks
// the object; "<3>" is FcResultNoId, the object is there but has no value at that index.
std::string text(const FcPattern* p, const char* object, int id = 0) {
    FcChar8* s = nullptr;
    const FcResult result = FcPatternGetString(p, object, id, &s);
    return result == FcResultMatch ? reinterpret_cast<const char*>(s) : "<" + std::to_string(result) + ">";
}

// GoogleTest makes a new fixture object for each test, so the fonts are registered before the
// test's body runs, and the profile's destructor calls FcFini after it. A test therefore may not
// count on an earlier one having started the library.
class Porting : public ::testing::Test {
protected:
    PortedProfile profile_{kFonts};
};

// ---- Start-up and configurations -----------------------------------------

TEST_F(Porting, StartsOnTheFirstCallThatNeedsTheFonts) {
    EXPECT_EQ(matchedFile("Fixture Sans"), "sans.ttf");  // no FcInit before it
    // Stops the library in the middle of the test. The next two calls have to start it again from
    // the same profile, first through FcConfigGetCurrent and then through a match.
    FcFini();
    ASSERT_NE(FcConfigGetCurrent(), nullptr);
    EXPECT_EQ(matchedFile("Fixture Mono"), "mono.ttf");
}

TEST_F(Porting, ConfigurationsAreInertObjectsThatCountReferences) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(FcConfigSetCurrent(config));
    EXPECT_EQ(FcConfigGetCurrent(), config);
    // The load gave the test one reference and this call adds a second, so two of the three
    // destroy calls below are paid for.
    EXPECT_EQ(FcConfigReference(config), config);
    FcConfigDestroy(config);
    FcConfigDestroy(config);
    FcConfigDestroy(config);  // one too many: the current one stays until FcFini
    EXPECT_EQ(FcConfigGetCurrent(), config);
    // A configuration that is never made current: one reference from its creation, one from
    // FcConfigReference, and a destroy call for each.
    FcConfig* made = FcConfigReference(FcConfigCreate());
    FcConfigDestroy(made);
    FcConfigDestroy(made);
    FcConfigDestroy(nullptr);

    // The calls run while this table is filled, from top to bottom as in any braced list; the loop
    // below it just compares the stored answers. The paths are made up, since these calls answer
    // FcTrue whatever they are given here.
    const struct {
        const char* call;
        FcBool answer;
    } inert[] = {
        {"FcConfigSetRescanInterval", FcConfigSetRescanInterval(config, 30)},
        {"FcConfigAppFontAddDir", FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>("/nowhere"))},
        {"FcConfigAppFontAddFile", FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>("/no.ttf"))},
        {"FcConfigParseAndLoad", FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>("/no.conf"), FcTrue)},
        {"FcConfigParseAndLoadFromMemory",
         FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>("<fontconfig/>"), FcTrue)},
        {"FcInitBringUptoDate", FcInitBringUptoDate()},
        {"FcConfigBuildFonts", FcConfigBuildFonts(config)},
    };
    for (const auto& call : inert) EXPECT_EQ(call.answer, FcTrue) << call.call;
    FcConfigAppFontClear(config);
    // The setter in the table was given 30 and answered FcTrue, yet the interval still reads 0:
    // success does not mean that a setting took effect.
    EXPECT_EQ(FcConfigGetRescanInterval(config), 0);
    EXPECT_EQ(FcGetVersion(), FC_VERSION);
    // The match still finds the registered font after the folder, file and configuration calls
    // above and after the application fonts were cleared.
    EXPECT_EQ(matchedFile("Fixture Sans"), "sans.ttf");
}

TEST_F(Porting, TheSystemFontsAreTheRegisteredOnes) {
    // The set belongs to the configuration, so the test reads it without destroying it. That is
    // also why the same pointer can be expected from the second call below.
    FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    std::vector<std::string> expected;
    // The expected list is taken from kFonts itself, so a font added there needs no change here;
    // the order must be that of registration.
    for (const FixtureFont& font : kFonts) expected.push_back(font.file);
    EXPECT_EQ(fileNames(fonts), expected);
    EXPECT_EQ(FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem), fonts);  // kept, not made again
    EXPECT_EQ(FcConfigGetFonts(nullptr, FcSetApplication), nullptr);

    FcStrList* folders = FcConfigGetFontDirs(nullptr);
    ASSERT_NE(folders, nullptr);
    // Two rounds show that FcStrListFirst rewinds a list that has already reached its end: both
    // rounds must give the profile's folder and then null.
    for (int round = 0; round < 2; ++round) {
        const FcChar8* folder = FcStrListNext(folders);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(reinterpret_cast<const char*>(folder), profile_.folder());
        EXPECT_EQ(FcStrListNext(folders), nullptr);
        FcStrListFirst(folders);
    }
    FcStrListDone(folders);
}

// ---- What patterns answer ---------------------------------------------------

// A match is the font's own pattern with the request's other objects: the
// font's family, style, weight, charset and languages, the request's sizes,
// and the library's rendering advice where the request gives none.
TEST_F(Porting, AMatchHoldsTheFontsFactsAndTheRequestsRest) {
    // The family is written in lower case and without its blank, so that the checks below can tell
    // the font's own name, "Fixture Sans", from the text of the request.
    FcPattern* request = prepared("fixturesans-10:bold:antialias=false");
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    ASSERT_NE(answer, nullptr);
    FcValue v;
    ASSERT_EQ(FcPatternGet(answer, FC_FILE, 0, &v), FcResultMatch);
    ASSERT_EQ(v.type, FcTypeString);
    EXPECT_EQ(baseName(v.u.s), "sans-bold.ttf");
    // The rows mix three sources. Weight, slant and outline are the font's; antialias is 0 because
    // the request says false, while hinting and hint style are filled in unasked. The pixel size
    // comes from 10 points at 75 dots per inch: 10 * 75 / 72, about 10.42.
    const struct {
        const char* object;
        FcType type;
        double number;  // integers, doubles and bools
    } values[] = {
        {FC_WEIGHT, FcTypeInteger, 200},   {FC_SLANT, FcTypeInteger, 0},       {FC_INDEX, FcTypeInteger, 0},
        {FC_WIDTH, FcTypeInteger, 100},    {FC_SPACING, FcTypeInteger, 0},     {FC_HINT_STYLE, FcTypeInteger, 3},
        {FC_PIXEL_SIZE, FcTypeDouble, 10 * 75.0 / 72}, {FC_SIZE, FcTypeDouble, 10}, {FC_HINTING, FcTypeBool, 1},
        {FC_ANTIALIAS, FcTypeBool, 0},     {FC_OUTLINE, FcTypeBool, 1},        {FC_SCALABLE, FcTypeBool, 1},
    };
    for (const auto& expected : values) {
        SCOPED_TRACE(expected.object);
        ASSERT_EQ(FcPatternGet(answer, expected.object, 0, &v), FcResultMatch);
        // This must stop the test on a wrong type, because the next line picks the union member by
        // it and the members share their storage.
        ASSERT_EQ(v.type, expected.type);
        EXPECT_NEAR(v.type == FcTypeInteger ? v.u.i : v.type == FcTypeBool ? v.u.b : v.u.d, expected.number, 1e-9);
        // Index 1 is past the end: these objects hold a single value, so the request's value was
        // not added beside the font's.
        EXPECT_EQ(FcPatternGet(answer, expected.object, 1, &v), FcResultNoId);
    }
    EXPECT_EQ(text(answer, FC_FAMILY), "Fixture Sans");  // the font's own, not the request's
    EXPECT_EQ(text(answer, FC_STYLE), "Bold");
    EXPECT_EQ(text(answer, FC_FAMILY, 1), "<3>");
    // The get lends the answer's own set. It is not destroyed here and must not be used once the
    // answer is gone.
    FcCharSet* chars = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(answer, FC_CHARSET, 0, &chars), FcResultMatch);
    EXPECT_TRUE(FcCharSetHasChar(chars, 0xDF));  // the fixture fonts map Latin-1
    EXPECT_FALSE(FcCharSetHasChar(chars, 0x100));
    ASSERT_EQ(FcPatternGet(answer, FC_LANG, 0, &v), FcResultMatch);
    ASSERT_EQ(v.type, FcTypeLangSet);
    EXPECT_EQ(FcLangSetHasLang(v.u.l, reinterpret_cast<const FcChar8*>("de")), FcLangEqual);

    // A loop that reads values until a get fails ends; types convert as in
    // the wider interface.
    int count = 0;
    FcChar8* s;
    while (FcPatternGetString(answer, FC_FILE, count, &s) == FcResultMatch) ++count;
    EXPECT_EQ(count, 1);
    // Numbers convert among themselves but not to text: the integer weight cannot be read as a
    // string, yet it reads as the double 200 below.
    EXPECT_EQ(FcPatternGetString(answer, FC_WEIGHT, 0, &s), FcResultTypeMismatch);
    double weight = 0;
    EXPECT_EQ(FcPatternGetDouble(answer, FC_WEIGHT, 0, &weight), FcResultMatch);
    EXPECT_EQ(weight, 200);
    int pixels = 0;
    EXPECT_EQ(FcPatternGetInteger(answer, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
    // Reading a double as an integer drops the fraction, so 10.42 becomes 10.
    EXPECT_EQ(pixels, 10);
    // The match made a new pattern: the request has not gained the font's file.
    EXPECT_EQ(FcPatternGet(request, FC_FILE, 0, &v), FcResultNoMatch);
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
}

TEST_F(Porting, AFontAnswersWhatItsFileSays) {
    struct Facts {
        const char* file;
        FcBool outline, scalable;
        const char *style, *format, *fullName, *postscriptName;  // null: no answer
    };
    const Facts expected[] = {
        {"bitmap.bdf", FcFalse, FcFalse, "Bold", "BDF", nullptr, nullptr},
        {"sans-italic.ttf", FcTrue, FcTrue, "Italic", "TrueType", "Fixture Sans Italic", "FixtureSans-Italic"},
    };
    // An empty pattern sets no condition, so the list holds the registered fonts and the loop can
    // look each one up by its file name.
    FcPattern* everything = FcPatternCreate();
    FcFontSet* fonts = FcFontList(nullptr, everything, nullptr);
    ASSERT_NE(fonts, nullptr);
    for (const Facts& facts : expected) {
        SCOPED_TRACE(facts.file);
        const FcPattern* font = nullptr;
        for (int i = 0; i < fonts->nfont; ++i)
            if (fileName(fonts->fonts[i]) == facts.file) font = fonts->fonts[i];
        ASSERT_NE(font, nullptr);
        // 7 is neither FcFalse nor FcTrue, so a get that reports success without writing its
        // result fails the comparisons below.
        FcBool outline = 7, scalable = 7;
        EXPECT_EQ(FcPatternGetBool(font, FC_OUTLINE, 0, &outline), FcResultMatch);
        EXPECT_EQ(FcPatternGetBool(font, FC_SCALABLE, 0, &scalable), FcResultMatch);
        EXPECT_EQ(outline, facts.outline);
        EXPECT_EQ(scalable, facts.scalable);
        // Turns the table's null into "<1>", which is what text() gives for an object the font
        // does not have.
        const auto answer = [](const char* s) { return s ? std::string(s) : "<1>"; };
        EXPECT_EQ(text(font, FC_STYLE), answer(facts.style));
        EXPECT_EQ(text(font, FC_FONTFORMAT), answer(facts.format));
        EXPECT_EQ(text(font, FC_FULLNAME), answer(facts.fullName));
        EXPECT_EQ(text(font, FC_POSTSCRIPT_NAME), answer(facts.postscriptName));
    }
    // A request names no font: it answers none of these, but its own style.
    FcBool b;
    // The same pattern that listed the fonts is asked for their facts: listing must not have
    // written anything into it. A style is different, because a request may hold one, and it reads
    // back once it is added.
    EXPECT_EQ(FcPatternGetBool(everything, FC_OUTLINE, 0, &b), FcResultNoMatch);
    EXPECT_EQ(text(everything, FC_STYLE), "<1>");
    EXPECT_TRUE(FcPatternAddString(everything, FC_STYLE, reinterpret_cast<const FcChar8*>("Bold")));
    EXPECT_EQ(text(everything, FC_STYLE), "Bold");
    FcFontSetDestroy(fonts);
    FcPatternDestroy(everything);
}

// ---- Requests: family lists, styles, sizes ------------------------------------

TEST_F(Porting, ChoosesByTheFamilyListTheStyleAndGenericNames) {
    // The answers depend on kFonts as a whole. For instance "monospace" gives courier.ttf although
    // mono.ttf is registered earlier, so a font added to that list under a well-known family name
    // may change rows here that do not mention it.
    const std::pair<const char*, const char*> cases[] = {
        {"Fixture Sans", "sans.ttf"},
        {"FIXTURESANS", "sans.ttf"},  // families compare ignoring case and blanks
        {"Nowhere,Fixture Mono", "mono.ttf"},
        {"Fixture Mono,Fixture Sans", "mono.ttf"},
        {"Fixture,Fixture Sans Narrow", "sans-narrow.ttf"},  // a family that only contains the text is none
        // No family of the list: the fallback's serif fonts (none here, nor
        // Times New Roman), then the regular face of the first font.
        {"Nowhere,Elsewhere", "sans.ttf"},
        {"Nowhere,sans\\-serif", "helvetica.ttf"},  // the library's fallback family, registered, comes first
        {"Nowhere,sans-serif", "helvetica.ttf"},    // "sans", and "serif" a size that is no number
        {"Nowhere,monospace,serif", "courier.ttf"},
        {"monospace", "courier.ttf"},
        {"Fixture Sans:bold", "sans-bold.ttf"},
        {"Fixture Sans:style=Bold", "sans-bold.ttf"},
        {"Fixture Sans:style=Italic", "sans-italic.ttf"},
        {"Fixture Sans:style=Bold:weight=regular", "sans-bold.ttf"},  // a style the font has comes first
        {"Fixture Sans:oblique", "sans-italic.ttf"},                  // the nearest slant
        {"Fixture Sans:bold:italic", "sans-bold.ttf"},                // weight before slant
        {":postscriptname=FixtureSans-Italic", "sans-italic.ttf"},
        {":fullname=Fixture Sans Bold", "sans-bold.ttf"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(matchedFile(name), file) << name;
}

TEST_F(Porting, FamiliesAppendAndDeletingEmptiesTheList) {
    FcPattern* p = FcPatternCreate();
    const auto add = [&](const char* family) {
        return FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    };
    ASSERT_TRUE(add("Nowhere"));
    ASSERT_TRUE(add("Fixture Mono"));
    EXPECT_EQ(text(p, FC_FAMILY, 0), "Nowhere");  // as given
    EXPECT_EQ(text(p, FC_FAMILY, 1), "Fixture Mono");
    EXPECT_EQ(text(p, FC_FAMILY, 2), "<3>");  // FcResultNoId
    FcResult result;
    // The request goes to the match as it was built, without the substitution calls that
    // prepared() makes. "Nowhere" is not registered, so the second family decides.
    FcPattern* answer = FcFontMatch(nullptr, p, &result);
    EXPECT_EQ(fileName(answer), "mono.ttf");
    EXPECT_EQ(text(answer, FC_FAMILY), "Fixture Mono");
    FcPatternDestroy(answer);

    FcValue first{};
    first.type = FcTypeString;
    first.u.s = reinterpret_cast<const FcChar8*>("Courier");
    // FcFalse as the last argument puts the value in front instead of at the end: the list becomes
    // Courier, Nowhere, Fixture Mono.
    ASSERT_TRUE(FcPatternAdd(p, FC_FAMILY, first, FcFalse));
    EXPECT_EQ(text(p, FC_FAMILY, 0), "Courier");
    EXPECT_EQ(text(p, FC_FAMILY, 1), "Nowhere");
    // Removing index 1 closes the gap and leaves Courier, Fixture Mono. Index 1 then reads Fixture
    // Mono, and index 2 is past the end, so the second removal is refused.
    ASSERT_TRUE(FcPatternRemove(p, FC_FAMILY, 1));
    EXPECT_EQ(text(p, FC_FAMILY, 1), "Fixture Mono");
    EXPECT_FALSE(FcPatternRemove(p, FC_FAMILY, 2));

    // Deletes the object with its whole list. Afterwards the family reads "<1>", no such object,
    // rather than the "<3>" of an index past the end.
    ASSERT_TRUE(FcPatternDel(p, FC_FAMILY));
    EXPECT_FALSE(FcPatternDel(p, FC_FAMILY));  // whether there was one
    EXPECT_EQ(text(p, FC_FAMILY), "<1>");
    // With its families gone the pattern sets no condition, so the list has to hold every
    // registered font.
    FcFontSet* all = FcFontList(nullptr, p, nullptr);
    EXPECT_EQ(all->nfont, static_cast<int>(kFonts.size()));
    FcFontSetDestroy(all);
    // A family added after the deletion starts a new list at index 0; Courier and Fixture Mono
    // must not come back.
    ASSERT_TRUE(add("Fixture Sans"));
    EXPECT_EQ(text(p, FC_FAMILY, 0), "Fixture Sans");
    EXPECT_EQ(text(p, FC_FAMILY, 1), "<3>");
    // A weight that is added and deleted must leave no trace: if bold remained, the match below
    // would give sans-bold.ttf.
    EXPECT_TRUE(FcPatternAddInteger(p, FC_WEIGHT, FC_WEIGHT_BOLD));
    EXPECT_TRUE(FcPatternDel(p, FC_WEIGHT));
    answer = FcFontMatch(nullptr, p, &result);
    EXPECT_EQ(fileName(answer), "sans.ttf");
    FcPatternDestroy(answer);
    FcPatternDestroy(p);
}

TEST_F(Porting, APointSizeMakesThePixelSize) {
    // Pixels are points * dpi / 72, with 12 points and 75 dpi when the name gives none: 12 * 75 /
    // 72 is 12.5, and at 150 dpi it is 25. A pixel size alone works backwards, 30 * 72 / 75 = 28.8
    // points. When the name gives both sizes, as in the last row, neither is worked out from the
    // other.
    const struct {
        const char* name;
        double pixels, points;
    } cases[] = {
        {"Fixture Sans", 12.5, 12},
        {"Fixture Sans-10", 10 * 75.0 / 72, 10},
        {"Fixture Sans-12:dpi=150", 25, 12},
        {"Fixture Sans:pixelsize=30", 30, 30 * 72.0 / 75},
        {"Fixture Sans-10:pixelsize=30", 30, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FcPattern* request = prepared(c.name);
        FcResult result;
        FcPattern* answer = FcFontMatch(nullptr, request, &result);
        // Both patterns are checked because the sizes are settled in two steps: prepared() must
        // leave both in the request, and the match must carry both into the answer.
        for (const FcPattern* p : {request, answer}) {
            double pixels = 0, points = 0;
            EXPECT_EQ(FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
            EXPECT_EQ(FcPatternGetDouble(p, FC_SIZE, 0, &points), FcResultMatch);
            EXPECT_NEAR(pixels, c.pixels, 1e-9);
            EXPECT_NEAR(points, c.points, 1e-9);
        }
        FcPatternDestroy(answer);
        FcPatternDestroy(request);
    }
}

// ---- References, copies, comparisons --------------------------------------------

TEST_F(Porting, ReferencesKeepPatternsAliveThroughDestroyCalls) {
    FcPattern* request = prepared("Fixture Sans:bold");
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    // The answer now has two references. The first destroy drops one, so the pattern can still be
    // read; the second frees it.
    FcPatternReference(answer);
    FcPatternDestroy(answer);
    EXPECT_EQ(fileName(answer), "sans-bold.ttf");
    FcPatternDestroy(answer);

    FcPattern* family = FcNameParse(reinterpret_cast<const FcChar8*>("Fixture Sans"));
    FcFontSet* fonts = FcFontList(nullptr, family, nullptr);
    FcPatternDestroy(family);
    // Stops the test before index 1 is read from a shorter list. The faces come as registered,
    // regular and then bold.
    ASSERT_GE(fonts->nfont, 2);
    FcPattern* kept = fonts->fonts[1];
    FcPatternReference(kept);
    // Destroying the set gives up its hold on its patterns; `kept` outlives it by the reference
    // taken on the line before.
    FcFontSetDestroy(fonts);
    EXPECT_EQ(fileName(kept), "sans-bold.ttf");
    FcPatternDestroy(kept);
    FcPatternDestroy(request);
}

TEST_F(Porting, ADuplicateNamesTheSameFontAndHoldsTheSameValues) {
    FcPattern* request = prepared("Nowhere,Fixture Sans-10:style=Bold");
    // A character set in the request shows that a duplicate carries over values that are objects
    // themselves, not just text and numbers.
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, 'Q');
    FcPatternAddCharSet(request, FC_CHARSET, chars);
    FcCharSetDestroy(chars);  // the pattern holds a reference of its own
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);

    FcPattern* requestCopy = FcPatternDuplicate(request);
    FcPattern* answerCopy = FcPatternDuplicate(answer);
    EXPECT_TRUE(FcPatternEqual(requestCopy, request));
    EXPECT_TRUE(FcPatternEqual(answerCopy, answer));
    // Guards the two checks above: a comparison that found any two patterns equal would pass those
    // but fail here.
    EXPECT_FALSE(FcPatternEqual(answerCopy, request));
    // The originals go before the copies are read, so a copy that leaned on its original's memory
    // would not get through the checks below.
    FcPatternDestroy(answer);
    FcPatternDestroy(request);

    EXPECT_EQ(fileName(answerCopy), "sans-bold.ttf");  // the font, though the answer is gone
    EXPECT_EQ(text(answerCopy, FC_STYLE), "Bold");
    EXPECT_EQ(text(requestCopy, FC_FAMILY, 1), "Fixture Sans");
    EXPECT_EQ(text(requestCopy, FC_STYLE), "Bold");
    FcCharSet* held = nullptr;
    ASSERT_EQ(FcPatternGetCharSet(requestCopy, FC_CHARSET, 0, &held), FcResultMatch);
    EXPECT_TRUE(FcCharSetHasChar(held, 'Q'));

    // The end of the list is cast to a pointer because in a variadic call a bare null constant may
    // be passed as an int, which need not be as wide as a pointer.
    FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, FC_SIZE, static_cast<char*>(nullptr));
    FcPattern* other = FcPatternDuplicate(requestCopy);
    // The weight makes the patterns differ as a whole, but the object set names just family and
    // size, so the comparison by subset still finds them equal.
    FcPatternAddInteger(other, FC_WEIGHT, FC_WEIGHT_LIGHT);
    EXPECT_FALSE(FcPatternEqual(other, requestCopy));
    EXPECT_TRUE(FcPatternEqualSubset(other, requestCopy, families));
    // Size is one of the compared objects, so this change counts where the weight did not.
    FcPatternAddDouble(other, FC_SIZE, 11);
    EXPECT_FALSE(FcPatternEqualSubset(other, requestCopy, families));
    FcObjectSetDestroy(families);
    FcPatternDestroy(other);
    FcPatternDestroy(answerCopy);
    FcPatternDestroy(requestCopy);
}

// ---- Lists and sorting ----------------------------------------------------------

// Every font, nearest first: the request's families, then the families its
// fallback stands for, then by style, weight and slant; the first is the
// match. Trimmed, a font that adds no character to those before it goes
// (the fixtures' TrueType fonts all map Latin-1).
TEST_F(Porting, SortPutsTheMatchFirstAndTheRestByNearness) {
    // The last case shows how ties are settled: the five regular faces come in the order of
    // registration, then the italic, then the two bold faces, again as registered. In the first
    // case bold is asked for, so among the unrelated families the bold bitmap font moves ahead of
    // the regular ones.
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"Fixture Sans:bold",
         {"sans-bold.ttf", "sans.ttf", "sans-italic.ttf", "helvetica.ttf", "bitmap.bdf", "sans-narrow.ttf", "mono.ttf",
          "courier.ttf"}},
        // The rest by the class of the family asked first, monospaced.
        {"Fixture Mono,sans\\-serif",
         {"mono.ttf", "helvetica.ttf", "courier.ttf", "sans.ttf", "sans-narrow.ttf", "sans-italic.ttf", "bitmap.bdf",
          "sans-bold.ttf"}},
        {"Nowhere",
         {"sans.ttf", "sans-narrow.ttf", "mono.ttf", "courier.ttf", "helvetica.ttf", "sans-italic.ttf", "bitmap.bdf",
          "sans-bold.ttf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FcPattern* request = prepared(c.name);
        FcResult result = FcResultNoMatch;
        FcCharSet* coverage = nullptr;
        FcFontSet* sorted = FcFontSort(nullptr, request, FcFalse, &coverage, &result);
        EXPECT_EQ(result, FcResultMatch);
        EXPECT_EQ(fileNames(sorted), c.files);
        // Sorting and matching must agree on the best font, so the match runs for the same name
        // and is compared with the head of the list.
        EXPECT_EQ(matchedFile(c.name), c.files.front());
        ASSERT_NE(coverage, nullptr);
        // Two ranges whose ends are left out: 0x20 to 0x7E is 95 characters and 0xA0 to 0xFF is
        // 96, which makes 191. The bitmap font's space lies in the first range and adds nothing.
        EXPECT_EQ(FcCharSetCount(coverage), 0x7Fu - 0x20 + 0x100 - 0xA0);  // Latin-1, and the bitmap font's space
        FcCharSetDestroy(coverage);
        FcFontSetDestroy(sorted);

        // The coverage argument is null because it may be left out. One font remains: the first
        // already has all 191 characters, so no later font brings a new one.
        FcFontSet* trimmed = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
        EXPECT_EQ(fileNames(trimmed), std::vector<std::string>{c.files.front()});
        FcFontSetDestroy(trimmed);
        FcPatternDestroy(request);
    }
}

TEST_F(Porting, AListCoversEachFamilyOfAFamilyList) {
    // A list filters and does not fall back: "Nowhere" gives no font here, while a match for the
    // same name gives sans.ttf. Nor does the order of the families asked for change the order of
    // the result.
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"Fixture Mono,Courier", {"mono.ttf", "courier.ttf"}},
        {"Fixture Sans:bold", {"sans-bold.ttf"}},
        {"Fixture Sans:slant=100", {"sans-italic.ttf"}},
        {":spacing=mono", {"mono.ttf"}},
        {":fontformat=BDF", {"bitmap.bdf"}},
        {":outline=false", {"bitmap.bdf"}},
        {"Courier,Fixture Sans Narrow,Fixture Sans",  // in the order fonts are served
         {"sans.ttf", "sans-bold.ttf", "sans-italic.ttf", "sans-narrow.ttf", "courier.ttf"}},
        {"Nowhere", {}},
    };
    for (const auto& c : cases) {
        // The name is used as parsed, without prepared(): the pattern is a filter here, and the
        // substitution calls would add values that nobody asked for.
        FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(c.name));
        // The file is among the objects asked for because fileNames() reads it from each listed
        // pattern.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr));
        FcFontSet* listed = FcFontList(nullptr, request, objects);
        EXPECT_EQ(fileNames(listed), c.files) << c.name;
        FcFontSetDestroy(listed);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(request);
    }
}

TEST_F(Porting, RenderPrepareTakesTheFontAndWhatTheRequestAsked) {
    FcPattern* request = prepared("Fixture Sans-10:bold");
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
    ASSERT_GE(sorted->nfont, 1);
    FcPattern* font = FcFontRenderPrepare(nullptr, request, sorted->fonts[0]);
    // The set, and with it the font that was passed in, is released before the result is read, so
    // the prepared pattern has to stand by itself.
    FcFontSetDestroy(sorted);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fileName(font), "sans-bold.ttf");
    EXPECT_EQ(text(font, FC_FAMILY), "Fixture Sans");
    double pixels = 0;
    int weight = 0;
    EXPECT_EQ(FcPatternGetDouble(font, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
    EXPECT_EQ(FcPatternGetInteger(font, FC_WEIGHT, 0, &weight), FcResultMatch);
    // The size is the request's, 10 points at 75 dots per inch; the file and family checked above
    // are the font's.
    EXPECT_NEAR(pixels, 10 * 75.0 / 72, 1e-9);
    EXPECT_EQ(weight, FC_WEIGHT_BOLD);
    EXPECT_EQ(FcFontRenderPrepare(nullptr, request, nullptr), nullptr);
    FcPatternDestroy(font);
    FcPatternDestroy(request);
}

// ---- The text form, and building patterns ------------------------------------------

TEST_F(Porting, NamesParseIntoRequestsAndPrintBack) {
    // The printed form is normalised, not an echo. Named values become numbers (italic is
    // slant=100, condensed is width=75), "off" becomes False, an object without a value becomes
    // True, and the bar between languages becomes a comma. What has no shorter spelling, such as
    // the character ranges, comes back as written.
    const std::pair<const char*, const char*> cases[] = {
        {"Fixture Sans,Nowhere-10:style=Bold:weight=200", "Fixture Sans,Nowhere-10:style=Bold:weight=200"},
        {"a\\-b:italic:mono:pixelsize=9.5:dpi=96:foundry=x",
         "a\\-b:slant=100:spacing=100:pixelsize=9.5:dpi=96:foundry=x"},
        // Every object of the text form, each with all its values.
        {"Sans:style=Regular,Roman:width=condensed:lang=de|fr:fontformat=TrueType:antialias=off:hinting"
         ":matrix=1 0.2 0 1:charset=20-7e 4e00:zap=1",
         "Sans:style=Regular,Roman:width=75:lang=de,fr:fontformat=TrueType:antialias=False:hinting=True"
         ":matrix=1 0.2 0 1:charset=20-7e 4e00:zap=1"},
        {"", ""},
    };
    for (const auto& [name, printed] : cases) {
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        ASSERT_NE(p, nullptr) << name;
        FcChar8* unparsed = FcNameUnparse(p);
        EXPECT_STREQ(reinterpret_cast<const char*>(unparsed), printed);
        FcStrFree(unparsed);
        FcPatternDestroy(p);
    }
    EXPECT_EQ(FcNameParse(nullptr), nullptr);
    EXPECT_EQ(FcNameUnparse(nullptr), nullptr);

    FcPattern* request = prepared("Fixture Mono");
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    char* unparsed = reinterpret_cast<char*>(FcNameUnparse(answer));
    // The temporary folder's name contains hyphens, and the search expects them as they are: a
    // hyphen is escaped in a family, as in the second row above, but not in the value of an
    // object.
    EXPECT_NE(std::strstr(unparsed, (":file=" + profile_.path("mono.ttf")).c_str()), nullptr) << unparsed;
    // The text comes from malloc, so a program may release it with free as well as with FcStrFree,
    // which the loop above uses.
    std::free(unparsed);
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
}

// Every family a pattern holds comes back from its text, the spaces and
// tabs around it too.
TEST_F(Porting, NameUnparseThenParseGivesTheFamiliesBack) {
    // The last case holds the characters that have a meaning in the text form. If they were
    // printed without escapes, "A,B" would be read back as two families, and the hyphen and colon
    // of the other would start a size and an object.
    const std::vector<std::vector<const char*>> cases = {
        {" Lead"}, {"Trail "}, {"\tTab"}, {"Plain", " Lead", "Trail ", "\tTab"}, {"A,B", "C-D:E\\"},
    };
    // Reads families by rising index until a get fails, so it needs no count, and a family lost or
    // added in the round trip changes the length of the result.
    const auto familiesOf = [](const FcPattern* p) {
        std::vector<std::string> families;
        FcChar8* family = nullptr;
        for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &family) == FcResultMatch; ++i)
            families.emplace_back(reinterpret_cast<const char*>(family));
        return families;
    };
    for (const std::vector<const char*>& families : cases) {
        FcPattern* p = FcPatternCreate();
        for (const char* family : families)
            ASSERT_TRUE(FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family)));
        FcChar8* text = FcNameUnparse(p);
        ASSERT_NE(text, nullptr);
        FcPattern* again = FcNameParse(text);
        ASSERT_NE(again, nullptr);
        // The comparison is with what the pattern itself holds, not with the table, so it judges
        // printing and parsing alone.
        EXPECT_EQ(familiesOf(again), familiesOf(p)) << reinterpret_cast<const char*>(text);
        FcStrFree(text);
        FcPatternDestroy(again);
        FcPatternDestroy(p);
    }
}

TEST_F(Porting, PatternBuildHoldsEveryTypedValue) {
    FcCharSet* chars = FcCharSetCreate();
    FcMatrix matrix;
    FcMatrixInit(&matrix);
    FcMatrixShear(&matrix, 0.2, 0);
    // Null as the first argument asks for a new pattern; then come an object, a type and a value,
    // over and over, up to the null. The arguments are variadic, so the type must state what is
    // really passed: the size is the int 11 and is therefore marked FcTypeInteger, though it is
    // read back as a double.
    FcPattern* p = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "Fixture Sans", FC_WEIGHT, FcTypeInteger,
                                  FC_WEIGHT_BOLD, FC_LANG, FcTypeString, "de", FC_WIDTH, FcTypeInteger,
                                  FC_WIDTH_NORMAL, FC_SIZE, FcTypeInteger, 11, FC_OUTLINE, FcTypeBool, FcTrue,
                                  FC_CHARSET, FcTypeCharSet, chars, FC_MATRIX, FcTypeMatrix, &matrix, "render",
                                  FcTypeBool, FcTrue, static_cast<char*>(nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p, FC_FAMILY), "Fixture Sans");
    EXPECT_EQ(text(p, FC_LANG), "de");
    double size = 0;
    FcCharSet* held = nullptr;
    FcMatrix* heldMatrix = nullptr;
    FcBool render = FcFalse;
    EXPECT_EQ(FcPatternGetDouble(p, FC_SIZE, 0, &size), FcResultMatch);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(FcPatternGetCharSet(p, FC_CHARSET, 0, &held), FcResultMatch);
    // The same pointer comes back, because a character set is shared by reference, while the
    // matrix below is copied and may go out of scope in the caller.
    EXPECT_EQ(held, chars);
    ASSERT_EQ(FcPatternGetMatrix(p, FC_MATRIX, 0, &heldMatrix), FcResultMatch);
    EXPECT_NE(heldMatrix, &matrix);  // a copy
    EXPECT_TRUE(FcMatrixEqual(heldMatrix, &matrix));
    EXPECT_EQ(FcPatternGetBool(p, "render", 0, &render), FcResultMatch);  // a program's own object
    EXPECT_TRUE(render);

    // Given a pattern, the call adds to it and returns that same pointer, so there is still one
    // pattern to destroy.
    EXPECT_EQ(FcPatternBuild(p, FC_SLANT, FcTypeInteger, FC_SLANT_ITALIC, static_cast<char*>(nullptr)), p);
    // A value the object cannot hold, or no value, fails the build; p keeps
    // what it held.
    EXPECT_EQ(FcPatternBuild(p, FC_STYLE, FcTypeVoid, static_cast<char*>(nullptr)), nullptr);
    // Text is refused for the weight, and the match further down shows that the bold of the first
    // build is still in place.
    EXPECT_EQ(FcPatternBuild(p, FC_WEIGHT, FcTypeString, "bold", static_cast<char*>(nullptr)), nullptr);
    // A matrix value that is a null pointer is refused, and with no pattern passed in there is
    // nothing for the test to release.
    EXPECT_EQ(FcPatternBuild(nullptr, FC_MATRIX, FcTypeMatrix, nullptr, static_cast<char*>(nullptr)), nullptr);
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, p, &result);
    EXPECT_EQ(fileName(answer), "sans-bold.ttf");  // bold outweighs italic
    FcBool renderKept = FcFalse;
    EXPECT_EQ(FcPatternGetBool(answer, "render", 0, &renderKept), FcResultMatch);  // the request's own object
    FcPatternDestroy(answer);
    FcPatternDestroy(p);
    // The test created the set and still holds its own reference, whatever the pattern held, so it
    // releases it here.
    FcCharSetDestroy(chars);
}

// A C caller may store any int in an FcType or pass one as an FcSetName.
// One outside the enumerators is refused, the pattern left as it was; read
// as the enum it would be undefined (the sanitizer build stops on it).
TEST_F(Porting, ValuesOfATypeOutsideTheEnumAreRefused) {
    for (const int type : {99, -1, 9, 1 << 30}) {
        SCOPED_TRACE("type " + std::to_string(type));
        FcPattern* p = FcPatternCreate();
        // The two adds differ in the append flag, so both ways into a list are tried with the bad
        // type.
        EXPECT_FALSE(addValueOfType(p, FC_FAMILY, type, FcTrue));
        EXPECT_FALSE(addValueOfType(p, FC_STYLE, type, FcFalse));
        // "<1>" and not "<3>": a refused value must not leave an object behind that exists but is
        // empty.
        EXPECT_EQ(text(p, FC_FAMILY), "<1>");
        EXPECT_EQ(text(p, FC_STYLE), "<1>");
        FcPatternDestroy(p);
        EXPECT_EQ(buildValueOfType(type), nullptr);
        EXPECT_EQ(fontsOfSet(type), nullptr);
    }
    // The same calls with an enumerator stand as they did.
    FcPattern* p = FcPatternCreate();
    // The loop above would also pass with helpers that always failed; this part shows that they
    // work when the number is a real enumerator.
    EXPECT_TRUE(addValueOfType(p, FC_FAMILY, FcTypeString, FcTrue));
    EXPECT_EQ(text(p, FC_FAMILY), "Fixture Sans");
    FcPatternDestroy(p);
    FcPattern* built = buildValueOfType(FcTypeString);
    EXPECT_EQ(text(built, FC_FAMILY), "Fixture Sans");
    FcPatternDestroy(built);
    const FcFontSet* system = fontsOfSet(FcSetSystem);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->nfont, static_cast<int>(kFonts.size()));
    EXPECT_EQ(fontsOfSet(FcSetApplication), nullptr);
}

// ---- Calls that need no fonts ------------------------------------------------------

// An empty profile of their own all the same: none of these calls starts
// the library, and if one did, it would read no real profile.
class PortingWithoutFonts : public ::testing::Test {
protected:
    // The inner braces are an empty list of fonts. With no fonts the constructor does not run the
    // fixture tool, so the variable names a database file that was not created.
    PortedProfile profile_{{}};
};

TEST_F(PortingWithoutFonts, SetsAreFreedByTheLibrary) {
    FcFontSet* set = FcFontSetCreate();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->nfont, 0);
    EXPECT_EQ(set->fonts, nullptr);
    FcPattern* kept = FcPatternCreate();
    // The test takes a second reference because FcFontSetAdd takes over the one it is given: the
    // set will release the first, and the test the second.
    FcPatternReference(kept);
    ASSERT_TRUE(FcFontSetAdd(set, kept));
    // Together with `kept` this makes 33 patterns, one more than 32, so the array has to grow on
    // the way. nfont counts the patterns held, and sfont is the room there is for them.
    for (int i = 1; i < 33; ++i) ASSERT_TRUE(FcFontSetAdd(set, FcPatternCreate()));
    EXPECT_EQ(set->nfont, 33);
    EXPECT_EQ(set->sfont, 64);
    // A refused add takes over nothing, so the test's reference to `kept` is still its own to
    // release.
    EXPECT_FALSE(FcFontSetAdd(nullptr, kept));
    EXPECT_FALSE(FcFontSetAdd(set, nullptr));
    FcFontSetDestroy(set);
    // Writing to the pattern needs it to be alive, and the set that held it is gone by now.
    EXPECT_TRUE(FcPatternAddInteger(kept, FC_WEIGHT, 1));  // still held
    FcPatternDestroy(kept);

    FcObjectSet* os = FcObjectSetCreate();
    EXPECT_TRUE(FcObjectSetAdd(os, FC_FAMILY));
    // Adding a name twice succeeds both times but stores it once, which is why the three
    // successful adds leave two objects.
    EXPECT_TRUE(FcObjectSetAdd(os, FC_FAMILY));
    EXPECT_TRUE(FcObjectSetAdd(os, FC_STYLE));
    EXPECT_FALSE(FcObjectSetAdd(os, nullptr));
    ASSERT_EQ(os->nobject, 2);
    EXPECT_STREQ(os->objects[1], FC_STYLE);
    FcObjectSetDestroy(os);
    FcObjectSet* built = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, static_cast<char*>(nullptr));
    ASSERT_EQ(built->nobject, 3);
    EXPECT_STREQ(built->objects[2], FC_FILE);
    FcObjectSetDestroy(built);
    FcObjectSetDestroy(nullptr);
    FcFontSetDestroy(nullptr);
}

// Nothing to choose from is no shortage of memory: a match among no served
// font, in an empty set, or for no request, says FcResultNoMatch.
TEST_F(PortingWithoutFonts, NothingToChooseFromIsNoMatch) {
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>("sans:bold"));
    ASSERT_NE(request, nullptr);
    FcFontSet* empty = FcFontSetCreate();
    // Each row wraps one call so that the loop can hand it its own result variable. The lambdas
    // refer to `request` and `empty`, so both must live until the loop is done.
    const std::pair<const char*, std::function<FcPattern*(FcResult*)>> cases[] = {
        {"FcFontMatch", [&](FcResult* r) { return FcFontMatch(nullptr, request, r); }},
        {"FcFontMatch of no request", [&](FcResult* r) { return FcFontMatch(nullptr, nullptr, r); }},
        {"FcFontSetMatch of an empty set", [&](FcResult* r) { return FcFontSetMatch(nullptr, &empty, 1, request, r); }},
        {"FcFontSetMatch of no set", [&](FcResult* r) { return FcFontSetMatch(nullptr, nullptr, 0, request, r); }},
        {"FcFontSetMatch of no request", [&](FcResult* r) { return FcFontSetMatch(nullptr, &empty, 1, nullptr, r); }},
    };
    for (const auto& [call, match] : cases) {
        // Starts at the opposite of what is expected: a call that returned null without setting
        // the result would otherwise go unnoticed.
        FcResult result = FcResultMatch;
        EXPECT_EQ(match(&result), nullptr) << call;
        EXPECT_EQ(result, FcResultNoMatch) << call;
    }
    FcFontSetDestroy(empty);
    FcPatternDestroy(request);
}

// Every object of the text form takes values of the type its vocabulary
// gives it and refuses another (a pattern's own table of the interface's
// objects, kept in step with the text form's).
TEST_F(PortingWithoutFonts, EachObjectTakesTheValuesOfItsType) {
    using name_text::ValueType;
    FcMatrix matrix;
    FcMatrixInit(&matrix);
    FcCharSet* chars = FcCharSetCreate();
    FcLangSet* langs = FcLangSetCreate();
    // Makes a value of the given type. Several of them point at the matrix and the two sets above,
    // which therefore have to outlive the patterns built in the loop.
    const auto valueOf = [&](ValueType type) {
        FcValue v{};
        switch (type) {
            case ValueType::Text: v.type = FcTypeString; v.u.s = reinterpret_cast<const FcChar8*>("x"); break;
            case ValueType::Integer: v.type = FcTypeInteger; v.u.i = 1; break;
            case ValueType::Double: v.type = FcTypeDouble; v.u.d = 1.5; break;
            case ValueType::Bool: v.type = FcTypeBool; v.u.b = FcTrue; break;
            case ValueType::Matrix: v.type = FcTypeMatrix; v.u.m = &matrix; break;
            case ValueType::CharSet: v.type = FcTypeCharSet; v.u.c = chars; break;
            case ValueType::LangSet: v.type = FcTypeLangSet; v.u.l = langs; break;
            // Any address that is not null will do for a face: the pattern stores the pointer, and
            // the test makes no call that would look behind it.
            case ValueType::FTFace: v.type = FcTypeFTFace; v.u.f = &matrix; break;
        }
        return v;
    };
    // The names come from the vocabulary itself, so an object added there is tested here without a
    // change to this file.
    for (std::string_view name : name_text::objectNames()) {
        const std::string object(name);
        SCOPED_TRACE(object);
        const ValueType type = *name_text::objectType(name);
        FcPattern* p = FcPatternCreate();
        EXPECT_TRUE(FcPatternAdd(p, object.c_str(), valueOf(type), FcTrue));
        FcValue got;
        EXPECT_EQ(FcPatternGet(p, object.c_str(), 0, &got), FcResultMatch);
        // The wrong type has to be one that does not convert. Numbers pass for one another, as an
        // integer does for a size, so a matrix is tried, and a bool for the object that really
        // takes a matrix.
        const ValueType other = type == ValueType::Matrix ? ValueType::Bool : ValueType::Matrix;
        EXPECT_FALSE(FcPatternAdd(p, object.c_str(), valueOf(other), FcTrue));
        // Index 1 must be empty: the refused value was not stored behind the good one.
        EXPECT_EQ(FcPatternGet(p, object.c_str(), 1, &got), FcResultNoId);
        FcPatternDestroy(p);
    }
    FcLangSetDestroy(langs);
    FcCharSetDestroy(chars);
}

TEST_F(PortingWithoutFonts, SetsHoldCodePointsAndCombine) {
    FcCharSet* a = FcCharSetCreate();
    for (FcChar32 c : {FcChar32{'a'}, FcChar32{'b'}, FcChar32{'z'}, FcChar32{0x4E2D}, FcChar32{0x10FFFF}})
        ASSERT_TRUE(FcCharSetAddChar(a, c));
    // 0x10FFFF, added above, is the last code point of Unicode; this is the next number and is
    // refused.
    EXPECT_FALSE(FcCharSetAddChar(a, 0x110000));
    EXPECT_FALSE(FcCharSetAddChar(nullptr, 'a'));
    EXPECT_EQ(FcCharSetCount(a), 5u);
    EXPECT_TRUE(FcCharSetDelChar(a, 'z'));
    // Deleting a character that is not in the set succeeds too and changes nothing: two deletions
    // take the count from 5 to 4.
    EXPECT_TRUE(FcCharSetDelChar(a, 'q'));
    EXPECT_EQ(FcCharSetCount(a), 4u);
    EXPECT_TRUE(FcCharSetHasChar(a, 0x4E2D));
    EXPECT_FALSE(FcCharSetHasChar(a, 'z'));

    // From here on a holds 'a', 'b', U+4E2D and U+10FFFF, and b holds 'b' and 'c'. They share just
    // 'b', so the intersection has 1 member, the union 5, a without b 3, and b without a 1, the
    // 'c'.
    FcCharSet* b = FcCharSetNew();
    FcCharSetAddChar(b, 'b');
    FcCharSetAddChar(b, 'c');
    FcCharSet* both = FcCharSetIntersect(a, b);
    FcCharSet* either = FcCharSetUnion(a, b);
    FcCharSet* onlyA = FcCharSetSubtract(a, b);
    const struct {
        const char* what;
        FcChar32 count, expected;
    } counts[] = {
        {"intersection", FcCharSetCount(both), 1},       {"union", FcCharSetCount(either), 5},
        {"difference", FcCharSetCount(onlyA), 3},        {"intersect count", FcCharSetIntersectCount(a, b), 1},
        {"subtract count", FcCharSetSubtractCount(b, a), 1}, {"empty", FcCharSetCount(nullptr), 0},
    };
    for (const auto& c : counts) EXPECT_EQ(c.count, c.expected) << c.what;
    EXPECT_TRUE(FcCharSetIsSubset(both, a));
    EXPECT_FALSE(FcCharSetIsSubset(b, a));
    // A null set counts as empty, as it does for the count above, and so it is a subset of any
    // set.
    EXPECT_TRUE(FcCharSetIsSubset(nullptr, a));
    EXPECT_FALSE(FcCharSetEqual(a, either));

    FcBool changed = FcFalse;
    // The first merge brings in 'c', which makes a equal to the union. The second finds nothing
    // new and must write FcFalse over the FcTrue left by the first.
    EXPECT_TRUE(FcCharSetMerge(a, b, &changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(FcCharSetEqual(a, either));
    EXPECT_TRUE(FcCharSetMerge(a, b, &changed));
    EXPECT_FALSE(changed);

    // The pages: bases and bitmaps of 256 code points.
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    // Carries the position from one page call to the next; the loop passes it on and must not
    // change it.
    FcChar32 next = 0;
    std::vector<FcChar32> bases;
    for (FcChar32 base = FcCharSetFirstPage(a, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(a, map, &next)) {
        bases.push_back(base);
        if (base == 0) {
            // A page's bitmap is made of words of 32 bits. 'a' is 97: 97 >> 5 picks word 3 and 97
            // & 31 picks bit 1, so 'a', 'b' and 'c' set bits 1, 2 and 3 of that word.
            EXPECT_EQ(map['a' >> 5], (1u << ('a' & 31)) | (1u << ('b' & 31)) | (1u << ('c' & 31)));
        }
    }
    // Pages without members are skipped, and bases come in rising order. U+4E2D lies in the page
    // at 0x4E00 and U+10FFFF in the one at 0x10FF00.
    EXPECT_EQ(bases, (std::vector<FcChar32>{0, 0x4E00, 0x10FF00}));
    EXPECT_EQ(FcCharSetFirstPage(nullptr, map, &next), FC_CHARSET_DONE);

    // A copy is another reference to the same set.
    FcCharSet* copy = FcCharSetCopy(a);
    EXPECT_EQ(copy, a);
    // Gives up the reference that the copy added. The set is still usable through `a`, which is
    // destroyed once more below.
    FcCharSetDestroy(copy);
    EXPECT_TRUE(FcCharSetHasChar(a, 'c'));
    for (FcCharSet* set : {a, b, both, either, onlyA}) FcCharSetDestroy(set);
    FcCharSetDestroy(nullptr);
}

TEST_F(PortingWithoutFonts, MultiplyRotateScaleAndShear) {
    const FcMatrix m{1, 2, 3, 4};
    // The operation's own matrix stands on the left. Multiplying {1, 2, 3, 4} by {5, 6, 7, 8}
    // gives 1*5 + 2*7 = 19 first. The rotation makes the first row the negated second one and the
    // second row the old first; scaling multiplies the rows by 2 and 3; the shear adds the second
    // row to the first.
    const struct {
        const char* what;
        void (*apply)(FcMatrix*);
        FcMatrix expected;
    } cases[] = {
        {"multiply", [](FcMatrix* x) { const FcMatrix b{5, 6, 7, 8}; FcMatrixMultiply(x, x, &b); }, {19, 22, 43, 50}},
        {"rotate", [](FcMatrix* x) { FcMatrixRotate(x, 0, 1); }, {-3, -4, 1, 2}},
        {"scale", [](FcMatrix* x) { FcMatrixScale(x, 2, 3); }, {2, 4, 9, 12}},
        {"shear", [](FcMatrix* x) { FcMatrixShear(x, 1, 0); }, {4, 6, 3, 4}},
    };
    for (const auto& c : cases) {
        FcMatrix x = m;
        c.apply(&x);
        EXPECT_TRUE(FcMatrixEqual(&x, &c.expected)) << c.what << ": " << x.xx << " " << x.xy << " " << x.yx << " "
                                                    << x.yy;
    }
    FcMatrix identity;
    FcMatrixInit(&identity);
    FcMatrix rotated = identity;
    FcMatrixRotate(&rotated, std::cos(0.5), std::sin(0.5));
    // The sign fixes the direction: a positive angle turns anticlockwise, which puts the negated
    // sine in xy.
    EXPECT_DOUBLE_EQ(rotated.xy, -std::sin(0.5));
    FcMatrix* copy = FcMatrixCopy(&m);
    EXPECT_TRUE(FcMatrixEqual(copy, &m));
    EXPECT_FALSE(FcMatrixEqual(copy, &identity));
    // FcMatrixCopy returns malloc memory that the caller releases with free.
    std::free(copy);
    EXPECT_EQ(FcMatrixCopy(nullptr), nullptr);
    EXPECT_TRUE(FcMatrixEqual(nullptr, nullptr));
    EXPECT_FALSE(FcMatrixEqual(&m, nullptr));
}

TEST_F(PortingWithoutFonts, Utf8InBothDirections) {
    // Payload bits are joined from the left: C3 A9 gives 3 << 6 | 0x29 = 0xE9. The six-byte row
    // goes past Unicode to the largest value of 31 bits, which these calls still accept. C0 80
    // would be zero in two bytes where one is enough, and is refused.
    const struct {
        std::vector<unsigned char> bytes;
        int length;  // what FcUtf8ToUcs4 returns, given all the bytes
        FcChar32 code;
    } cases[] = {
        {{'A'}, 1, 'A'},
        {{0xC3, 0xA9}, 2, 0xE9},
        {{0xE4, 0xB8, 0xAD}, 3, 0x4E2D},
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
        {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 6, 0x7FFFFFFF},
        {{0xE4, 0xB8}, -1, 0},        // cut short
        {{0xE4, 0x41, 0xAD}, -1, 0},  // not continued
        {{0x80}, -1, 0},              // a stray continuation byte
        {{0xC0, 0x80}, -1, 0},        // overlong
        {{0xFE}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        FcChar32 code = 0;
        EXPECT_EQ(FcUtf8ToUcs4(c.bytes.data(), &code, static_cast<int>(c.bytes.size())), c.length);
        // A failed conversion leaves no code point to compare and nothing to convert back.
        if (c.length < 0) continue;
        EXPECT_EQ(code, c.code);
        FcChar8 back[FC_UTF8_MAX_LEN];
        ASSERT_EQ(FcUcs4ToUtf8(c.code, back), c.length);
        // Going back must give the very same bytes, so the encoder has to choose the shortest
        // form.
        EXPECT_EQ(std::vector<unsigned char>(back, back + c.length), c.bytes);
    }
    FcChar8 none[FC_UTF8_MAX_LEN];
    // This number needs 32 bits and the longest form carries 31, so no byte is written and the
    // length is 0.
    EXPECT_EQ(FcUcs4ToUtf8(0x80000000, none), 0);

    // Reports the number of characters in nchar and, in wchar, the bytes that the widest one would
    // need in an array of equal units: 1, 2 or 4.
    const auto length = [](const char* s, int* nchar, int* wchar) {
        return FcUtf8Len(reinterpret_cast<const FcChar8*>(s), static_cast<int>(std::strlen(s)), nchar, wchar);
    };
    int nchar = 0, wchar = 0;
    EXPECT_TRUE(length("a\xC3\xA9", &nchar, &wchar));
    EXPECT_EQ(nchar, 2);
    // U+00E9 takes two bytes in UTF-8, but its value is below 0x100, so one byte per character is
    // enough.
    EXPECT_EQ(wchar, 1);
    EXPECT_TRUE(length("a\xE4\xB8\xAD", &nchar, &wchar));
    EXPECT_EQ(wchar, 2);
    EXPECT_TRUE(length("\xF0\x9F\x98\x80", &nchar, &wchar));
    EXPECT_EQ(wchar, 4);
    EXPECT_FALSE(length("a\xE4\xB8", &nchar, &wchar));
}

TEST_F(PortingWithoutFonts, Utf16InEitherByteOrder) {
    // A surrogate pair carries ten bits in each half above 0x10000: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. The last pair that can be written, DBFF DFFF, gives
    // 0x10FFFF.
    const struct {
        std::vector<unsigned char> big;  // big-endian units; each case is also tried little-endian
        int length;                      // what FcUtf16ToUcs4 returns, given all the bytes
        FcChar32 code;
    } cases[] = {
        {{0x00, 0x41}, 2, 'A'},
        {{0x4E, 0x2D}, 2, 0x4E2D},
        {{0xFF, 0xFD}, 2, 0xFFFD},
        {{0xD8, 0x3D, 0xDE, 0x00}, 4, 0x1F600},
        {{0xDB, 0xFF, 0xDF, 0xFF}, 4, 0x10FFFF},
        {{0x00}, -1, 0},                    // half a unit
        {{0xD8, 0x3D}, -1, 0},              // a high surrogate cut short
        {{0xD8, 0x3D, 0x00, 0x41}, -1, 0},  // not followed by a low one
        {{0xDE, 0x00, 0xD8, 0x3D}, -1, 0},  // a low surrogate first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<unsigned char> little = [&] {
            std::vector<unsigned char> swapped = c.big;
            // Swaps the bytes of each whole unit. The bound i + 1 leaves a single byte at the end
            // alone, so the half unit stays a half unit.
            for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
            return swapped;
        }();
        const int size = static_cast<int>(c.big.size());
        // The list holds addresses, so the same bytes are read in both orders without copying the
        // vectors.
        for (const auto& [bytes, endian] : {std::pair{&c.big, FcEndianBig}, std::pair{&little, FcEndianLittle}}) {
            FcChar32 code = 0;
            EXPECT_EQ(FcUtf16ToUcs4(bytes->data(), endian, &code, size), c.length) << endian;
            // On failure the code must still be the 0 it started with, which the UTF-8 test above
            // does not ask for.
            EXPECT_EQ(code, c.length > 0 ? c.code : 0) << endian;
        }
        int nchar = 0, wchar = 0;
        EXPECT_EQ(FcUtf16Len(c.big.data(), FcEndianBig, size, &nchar, &wchar), c.length > 0 ? FcTrue : FcFalse);
    }
    // 'a', U+00E9, U+4E2D, U+1F600, big-endian: four characters, the widest
    // needing four bytes; each prefix that ends a character counts alike.
    const unsigned char text[] = {0x00, 0x61, 0x00, 0xE9, 0x4E, 0x2D, 0xD8, 0x3D, 0xDE, 0x00};
    // The lengths are in bytes. Six bytes hold three characters, the widest U+4E2D, so wchar is 2;
    // ten bytes add the pair for U+1F600, which counts as one character and raises it to 4.
    const struct {
        int len, nchar, wchar;
    } prefixes[] = {{2, 1, 1}, {4, 2, 1}, {6, 3, 2}, {10, 4, 4}};
    for (const auto& prefix : prefixes) {
        int nchar = 0, wchar = 0;
        EXPECT_TRUE(FcUtf16Len(text, FcEndianBig, prefix.len, &nchar, &wchar)) << prefix.len;
        EXPECT_EQ(nchar, prefix.nchar) << prefix.len;
        EXPECT_EQ(wchar, prefix.wchar) << prefix.len;
    }
    int nchar = 0, wchar = 0;
    EXPECT_FALSE(FcUtf16Len(text, FcEndianBig, 8, &nchar, &wchar));  // cuts the pair
}

TEST_F(PortingWithoutFonts, NamedConstantsGiveTheirValues) {
    // A name is looked up as a whole and without regard to case: "BOLD" is found, "bolder" is not.
    // A number is no name, so "200" is refused even though it is the value of bold.
    const struct {
        const char* name;
        FcBool found;
        int value;
    } cases[] = {
        {"bold", FcTrue, FC_WEIGHT_BOLD}, {"BOLD", FcTrue, FC_WEIGHT_BOLD}, {"Italic", FcTrue, FC_SLANT_ITALIC},
        {"mono", FcTrue, FC_MONO},        {"rgb", FcTrue, FC_RGBA_RGB},     {"hintfull", FcTrue, FC_HINT_FULL},
        {"lcddefault", FcTrue, FC_LCD_DEFAULT},
        {"normal", FcTrue, FC_WEIGHT_NORMAL},  // the weight's, before the width's
        {"condensed", FcTrue, FC_WIDTH_CONDENSED},
        {"", FcFalse, -1},                {"bolder", FcFalse, -1},          {"200", FcFalse, -1},
    };
    for (const auto& c : cases) {
        // Starts at -1, the value the rows without a match expect, so a failed lookup has to leave
        // the variable alone.
        int value = -1;
        EXPECT_EQ(FcNameConstant(reinterpret_cast<const FcChar8*>(c.name), &value), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    int value = -1;
    EXPECT_FALSE(FcNameConstant(nullptr, &value));
}

TEST_F(PortingWithoutFonts, BlanksHoldCodePoints) {
    FcBlanks* blanks = FcBlanksCreate();
    ASSERT_NE(blanks, nullptr);
    EXPECT_TRUE(FcBlanksAdd(blanks, 0x20));
    EXPECT_TRUE(FcBlanksAdd(blanks, 0x3000));
    // One past the last code point, refused here as it is in a character set.
    EXPECT_FALSE(FcBlanksAdd(blanks, 0x110000));
    EXPECT_TRUE(FcBlanksIsMember(blanks, 0x3000));
    EXPECT_FALSE(FcBlanksIsMember(blanks, 0x41));
    EXPECT_FALSE(FcBlanksIsMember(nullptr, 0x20));
    EXPECT_FALSE(FcBlanksAdd(nullptr, 0x20));
    FcBlanksDestroy(blanks);
    FcBlanksDestroy(nullptr);
}

TEST_F(PortingWithoutFonts, PrintShowsEachObjectOnce) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("Sans,Serif-12:bold:render=yes"));
    ::testing::internal::CaptureStdout();
    FcPatternPrint(p);
    FcPatternPrint(nullptr);
    // Ends the capture before the checks run, so that their failure messages reach the real
    // output.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    FcPatternDestroy(p);
    // Searching backwards from position 0 can find the text just at the start, so this asks
    // whether the output begins with it.
    EXPECT_EQ(printed.rfind("Pattern has ", 0), 0u) << printed;
    EXPECT_NE(printed.find("\tfamily: \"Sans\" \"Serif\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\trender: \"yes\"\n"), std::string::npos) << printed;  // a program's own object
    // The name said "bold", and the weight is printed as its number without quotes; an object the
    // library does not know keeps its text, quotes included.
    EXPECT_NE(printed.find("\tweight: 200\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\tsize: 12\n"), std::string::npos) << printed;
    // The first and the last place found are the same, so both families stand on one line instead
    // of having a line each.
    EXPECT_EQ(printed.find("\tfamily:"), printed.rfind("\tfamily:")) << printed;
    EXPECT_NE(printed.find("Null pattern\n"), std::string::npos) << printed;
}

// The pattern's list and the object set's are read from one va_list in C,
// as Xft reads them: the object names must start where the pattern's list
// ended, on every platform's va_list (a plain pointer on 32-bit x86).
TEST_F(PortingWithoutFonts, VaListMacrosReadOneListEach) {
    FcPattern* p = nullptr;
    FcObjectSet* os = nullptr;
    // Two lists in one call, each with its own null at the end. The pixel size is written 14.0
    // because a variadic call does not turn an int into the double that the type promises, and a
    // misread value would also shift the object names that follow.
    vap_build_pattern_then_objects(&p, &os, nullptr, FC_FAMILY, FcTypeString, "Sans", FC_WEIGHT, FcTypeInteger,
                                   FC_WEIGHT_BOLD, FC_PIXEL_SIZE, FcTypeDouble, 14.0, static_cast<char*>(nullptr),
                                   FC_FILE, FC_STYLE, static_cast<char*>(nullptr));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p, FC_FAMILY), "Sans");
    int weight = 0;
    double pixels = 0;
    EXPECT_EQ(FcPatternGetInteger(p, FC_WEIGHT, 0, &weight), FcResultMatch);
    EXPECT_EQ(weight, FC_WEIGHT_BOLD);
    EXPECT_EQ(FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &pixels), FcResultMatch);
    EXPECT_EQ(pixels, 14.0);
    ASSERT_NE(os, nullptr);
    ASSERT_EQ(os->nobject, 2);
    EXPECT_STREQ(os->objects[0], FC_FILE);
    EXPECT_STREQ(os->objects[1], FC_STYLE);
    FcObjectSetDestroy(os);

    // Into a pattern of the caller's, which stays the caller's.
    FcPattern* into = nullptr;
    // Here the second list is empty: the first null ends the pattern's values and the second ends
    // the object names at once, which still gives an object set, with no members.
    vap_build_pattern_then_objects(&into, &os, p, FC_SLANT, FcTypeInteger, FC_SLANT_ITALIC,
                                   static_cast<char*>(nullptr), static_cast<char*>(nullptr));
    // The result is the pattern that was passed in, not a new one, so p alone is destroyed at the
    // end.
    EXPECT_EQ(into, p);
    int slant = 0;
    EXPECT_EQ(FcPatternGetInteger(p, FC_SLANT, 0, &slant), FcResultMatch);
    EXPECT_EQ(slant, FC_SLANT_ITALIC);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->nobject, 0);
    FcObjectSetDestroy(os);

    // A type that has no value: no pattern, and the caller's is kept.
    vap_build_pattern_then_objects(&into, &os, p, FC_WEIGHT, 99, static_cast<char*>(nullptr));
    EXPECT_EQ(into, nullptr);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
}

TEST_F(PortingWithoutFonts, ComparisonsAndCopies) {
    const auto u = [](const char* s) { return reinterpret_cast<const FcChar8*>(s); };
    EXPECT_EQ(FcStrCmpIgnoreCase(u("DejaVu Sans"), u("dejavu sans")), 0);
    // Ignoring case, 'a' comes before 'B'. The next line compares by byte value, where 'a' is 0x61
    // and 'B' is 0x42, so the order turns round.
    EXPECT_LT(FcStrCmpIgnoreCase(u("a"), u("B")), 0);
    EXPECT_GT(FcStrCmp(u("a"), u("B")), 0);
    // Null is a legal argument: it sorts before any text and is equal to another null.
    EXPECT_LT(FcStrCmpIgnoreCase(nullptr, u("a")), 0);
    EXPECT_EQ(FcStrCmp(nullptr, nullptr), 0);
    FcChar8* copy = FcStrCopy(u("Sans"));
    EXPECT_STREQ(reinterpret_cast<const char*>(copy), "Sans");
    FcStrFree(copy);
    EXPECT_EQ(FcStrCopy(nullptr), nullptr);
}

}  // namespace
}  // namespace quelldex::testing
