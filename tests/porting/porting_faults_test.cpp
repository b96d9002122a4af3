// Allocation failure in every call of the porting library: each call runs
// with its first allocation failing, then its second, and so on until a
// run in which none failed, once with that allocation alone failing and
// once with every later one too. The allocator counts libquelldex's,
// FreeType's and the C++ runtime's allocations as well. Every run must give
// back every block and give one of the documented answers: null (with
// FcResultOutOfMemory where a result is reported), FcFalse, or the whole
// answer; never a shorter list or another font, and nothing short kept for
// the calls after it.
#include "each_failure.hpp"
#include "ported_profile.hpp"
#include "truetype_writer.hpp"

#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quelldex::testing {
namespace {

using faults::ArmedFaults;
using faults::FaultPlan;

const std::vector<FixtureFont> kFonts = {
    {"bitmap.bdf", "Fixture Bitmap", "Bold"},
    {"sans.ttf", "Fixture Sans", "Regular"},
    {"sans-bold.ttf", "Fixture Sans", "Bold"},
    {"mono.ttf", "Fixture Mono", "Regular"},
};

const std::vector<std::string> kAllFiles = {"bitmap.bdf", "sans.ttf", "sans-bold.ttf", "mono.ttf"};

const FcChar8* text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// A case: runs the calls under `plan`, armed in one window around them
// alone, and everything else unarmed; gives back all it made; true when
// each answer was a documented one.
using Step = std::function<bool(FaultPlan)>;

class PortingUnderFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { profile_ = new PortedProfile(kFonts); }
    static void TearDownTestSuite() {
        delete profile_;
        profile_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(FcInit()); }

    // Runs `step` under each failure in turn (each_failure.hpp).
    static long underEachFailure(const char* calls, const Step& step) {
        return testing::underEachFailure(std::string("porting library, ") + calls, step);
    }

    // A pattern as FcNameParse makes it, without faults.
    static FcPattern* parsed(const char* name) { return FcNameParse(text(name)); }

    static PortedProfile* profile_;
};

PortedProfile* PortingUnderFaults::profile_ = nullptr;

TEST_F(PortingUnderFaults, ParsingAndPrintingNames) {
    EXPECT_GT(underEachFailure("FcNameParse", [](FaultPlan plan) {
        FcPattern* p;
        {
            ArmedFaults armed(plan);
            p = FcNameParse(text("Fixture Sans,Nowhere-10:style=Bold:dpi=96"));
        }
        FcChar8* second = nullptr;
        double size = 0;
        const bool whole = p && FcPatternGetString(p, FC_FAMILY, 1, &second) == FcResultMatch &&
                           FcPatternGetDouble(p, FC_SIZE, 0, &size) == FcResultMatch && size == 10;
        FcPatternDestroy(p);
        return !p || whole;
    }), 0);
    EXPECT_GT(underEachFailure("FcNameUnparse", [](FaultPlan plan) {
        FcPattern* p = parsed("Fixture Sans,Nowhere-10:style=Bold");
        FcChar8* printed;
        {
            ArmedFaults armed(plan);
            printed = FcNameUnparse(p);
        }
        const char* expected = "Fixture Sans,Nowhere-10:style=Bold";
        const bool whole = printed && std::strcmp(reinterpret_cast<char*>(printed), expected) == 0;
        const bool answered = !printed || whole;
        FcStrFree(printed);
        FcPatternDestroy(p);
        return answered;
    }), 0);
}

TEST_F(PortingUnderFaults, BuildingAndCopyingPatterns) {
    EXPECT_GT(underEachFailure("FcPatternBuild", [](FaultPlan plan) {
        FcCharSet* chars = FcCharSetCreate();
        FcPattern* p;
        {
            ArmedFaults armed(plan);
            p = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "Fixture Sans", FC_FAMILY, FcTypeString, "Mono",
                               FC_WEIGHT, FcTypeInteger, FC_WEIGHT_BOLD, FC_SIZE, FcTypeDouble, 11.0, FC_CHARSET,
                               FcTypeCharSet, chars, static_cast<char*>(nullptr));
        }
        FcCharSet* held = nullptr;
        const bool whole = p && FcPatternGetCharSet(p, FC_CHARSET, 0, &held) == FcResultMatch && held == chars;
        FcPatternDestroy(p);
        FcCharSetDestroy(chars);
        return !p || whole;
    }), 0);
    EXPECT_GT(underEachFailure("FcPatternDuplicate", [](FaultPlan plan) {
        FcPattern* request = parsed("Nowhere,Fixture Sans:bold");
        FcResult result;
        FcPattern* answer = FcFontMatch(nullptr, request, &result);
        FcPattern* copy;
        {
            ArmedFaults armed(plan);
            copy = FcPatternDuplicate(answer);
        }
        FcPatternDestroy(answer);
        const bool answered = !copy || fileName(copy) == "sans-bold.ttf";
        FcPatternDestroy(copy);
        FcPatternDestroy(request);
        return answered;
    }), 0);
    // Adding to a pattern: the pattern is whole, with or without the value.
    EXPECT_GT(underEachFailure("FcPatternAddString, FcPatternAddCharSet, FcPatternDel", [](FaultPlan plan) {
        FcPattern* p = parsed("First");
        FcPattern* other = parsed("Only");
        FcCharSet* chars = FcCharSetCreate();
        FcBool family, charSet, deleted;
        {
            ArmedFaults armed(plan);
            family = FcPatternAddString(p, FC_FAMILY, text("Second"));
            charSet = FcPatternAddCharSet(p, FC_CHARSET, chars);
            deleted = FcPatternDel(other, FC_FAMILY);
        }
        FcChar8* found = nullptr;
        FcCharSet* held = nullptr;
        const bool answered = family == (FcPatternGetString(p, FC_FAMILY, 1, &found) == FcResultMatch) &&
                              charSet == (FcPatternGetCharSet(p, FC_CHARSET, 0, &held) == FcResultMatch) &&
                              deleted == (FcPatternGetString(other, FC_FAMILY, 0, &found) != FcResultMatch);
        FcPatternDestroy(other);
        FcPatternDestroy(p);
        FcCharSetDestroy(chars);
        return answered;
    }), 0);
}

// Every value type a pattern holds, added, removed, filtered and compared:
// each add leaves the pattern whole, with the value or without it.
TEST_F(PortingUnderFaults, ValuesOfEveryType) {
    EXPECT_GT(underEachFailure("FcPatternAdd, AddWeak, AddMatrix, AddLangSet, AddCharSet, Remove", [](FaultPlan plan) {
        FcPattern* p = parsed("Fixture Sans:bold");
        FcLangSet* langs = FcLangSetCreate();
        FcLangSetAdd(langs, text("de"));
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, 'a');
        const FcMatrix m{1, 0.2, 0, 1};
        FcValue own{};
        own.type = FcTypeString;
        own.u.s = text("yes");
        FcBool added[6];
        {
            ArmedFaults armed(plan);
            added[0] = FcPatternAdd(p, "render", own, FcFalse);
            added[1] = FcPatternAddWeak(p, FC_FAMILY, own, FcTrue);
            added[2] = FcPatternAddMatrix(p, FC_MATRIX, &m);
            added[3] = FcPatternAddLangSet(p, FC_LANG, langs);
            added[4] = FcPatternAddCharSet(p, FC_CHARSET, chars);
            added[5] = FcPatternRemove(p, FC_FAMILY, 0);  // needs no memory
        }
        FcChar8* s = nullptr;
        FcMatrix* heldMatrix = nullptr;
        FcLangSet* heldLangs = nullptr;
        FcCharSet* heldChars = nullptr;
        const bool answered =
            added[0] == (FcPatternGetString(p, "render", 0, &s) == FcResultMatch) &&
            added[2] == (FcPatternGetMatrix(p, FC_MATRIX, 0, &heldMatrix) == FcResultMatch) &&
            (!added[2] || FcMatrixEqual(heldMatrix, &m)) &&
            added[3] == (FcPatternGetLangSet(p, FC_LANG, 0, &heldLangs) == FcResultMatch) &&
            (!added[3] || FcLangSetEqual(heldLangs, langs)) &&
            added[4] == (FcPatternGetCharSet(p, FC_CHARSET, 0, &heldChars) == FcResultMatch) && added[5] &&
            // The family left: the weak one where it was added, else none.
            (added[1] ? FcPatternGetString(p, FC_FAMILY, 0, &s) == FcResultMatch &&
                            std::strcmp(reinterpret_cast<char*>(s), "yes") == 0
                      : FcPatternGetString(p, FC_FAMILY, 0, &s) == FcResultNoMatch);
        FcLangSetDestroy(langs);
        FcCharSetDestroy(chars);
        FcPatternDestroy(p);
        return answered;
    }), 0);
    const char* calls = "FcPatternFilter, FcPatternHash, FcPatternEqual, FcDefaultSubstitute";
    EXPECT_GT(underEachFailure(calls, [](FaultPlan plan) {
        FcPattern* p = parsed("Fixture Sans,Nowhere-10:bold:zap=1");
        FcPattern* same = parsed("Fixture Sans,Nowhere-10:bold:zap=1");
        FcObjectSet* families = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
        FcPattern* filtered;
        FcChar32 hash, sameHash;
        FcBool equal;
        {
            ArmedFaults armed(plan);
            filtered = FcPatternFilter(p, families);
            hash = FcPatternHash(p);
            sameHash = FcPatternHash(same);
            equal = FcPatternEqual(p, same);
            FcDefaultSubstitute(p);
        }
        FcChar8* s = nullptr;
        int weight = 0;
        double size = 0;
        // A hash or a comparison that memory cut short gives 0 or FcFalse;
        // a filter, null or the whole copy; the substitution, each value it
        // could add, and the pattern's own values kept.
        const bool answered =
            (!filtered || (FcPatternGetString(filtered, FC_FAMILY, 1, &s) == FcResultMatch &&
                           FcPatternGetInteger(filtered, FC_WEIGHT, 0, &weight) == FcResultNoMatch)) &&
            (hash == 0 || sameHash == 0 || hash == sameHash) &&
            FcPatternGetInteger(p, FC_WEIGHT, 0, &weight) == FcResultMatch && weight == FC_WEIGHT_BOLD &&
            FcPatternGetDouble(p, FC_SIZE, 0, &size) == FcResultMatch && size == 10;
        (void)equal;
        FcPatternDestroy(filtered);
        FcObjectSetDestroy(families);
        FcPatternDestroy(same);
        FcPatternDestroy(p);
        return answered;
    }), 0);
}

// Over the system set, the set calls give null (said to be for want of
// memory), or the answer the served fonts' calls give.
TEST_F(PortingUnderFaults, FontSetCalls) {
    FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_NE(system, nullptr);
    EXPECT_GT(underEachFailure("FcFontSetList, FcFontSetMatch, FcFontSetSort", [&](FaultPlan plan) {
        FcPattern* request = parsed("Fixture Sans:bold");
        FcResult matched = FcResultMatch, sortedResult = FcResultMatch;
        FcPattern* match;
        FcFontSet *sorted, *listed;
        FcCharSet* covered = nullptr;
        {
            ArmedFaults armed(plan);
            match = FcFontSetMatch(nullptr, &system, 1, request, &matched);
            sorted = FcFontSetSort(nullptr, &system, 1, request, FcTrue, &covered, &sortedResult);
            listed = FcFontSetList(nullptr, &system, 1, request, nullptr);
        }
        const bool answered =
            (match ? matched == FcResultMatch && fileName(match) == "sans-bold.ttf" : matched == FcResultOutOfMemory) &&
            (sorted ? sortedResult == FcResultMatch && covered && fileNames(sorted).front() == "sans-bold.ttf"
                    : sortedResult == FcResultOutOfMemory && !covered) &&
            (!listed || fileNames(listed) == std::vector<std::string>{"sans-bold.ttf"});
        FcCharSetDestroy(covered);
        FcFontSetDestroy(listed);
        FcFontSetDestroy(sorted);
        FcPatternDestroy(match);
        FcPatternDestroy(request);
        return answered;
    }), 0);
}

TEST_F(PortingUnderFaults, MatchingListingAndSorting) {
    // The first registered family of the list is Fixture Mono, which has no
    // bold face: a list of it that memory cut short must not pass it over
    // for the bold face of the family after it.
    EXPECT_GT(underEachFailure("FcFontMatch", [](FaultPlan plan) {
        FcPattern* request = parsed("Nowhere,Fixture Mono,Fixture Sans-10:style=Bold");
        FcDefaultSubstitute(request);
        FcResult result;
        FcPattern* answer;
        {
            ArmedFaults armed(plan);
            answer = FcFontMatch(nullptr, request, &result);
        }
        const bool answered = answer ? result == FcResultMatch && fileName(answer) == "mono.ttf"
                                     : result == FcResultOutOfMemory;
        FcPatternDestroy(answer);
        FcPatternDestroy(request);
        return answered;
    }), 0);
    // A generic name spelled out, or the request as it was with FcFalse.
    EXPECT_GT(underEachFailure("FcConfigSubstitute", [](FaultPlan plan) {
        FcPattern* request = parsed("Nowhere,monospace");
        FcBool substituted;
        {
            ArmedFaults armed(plan);
            substituted = FcConfigSubstitute(nullptr, request, FcMatchPattern);
        }
        std::vector<std::string> families;
        FcChar8* name = nullptr;
        for (int id = 0; FcPatternGetString(request, FC_FAMILY, id, &name) == FcResultMatch; ++id)
            families.emplace_back(reinterpret_cast<const char*>(name));
        const bool answered =
            families == (substituted ? std::vector<std::string>{"Nowhere", "Fixture Mono", "monospace"}
                                     : std::vector<std::string>{"Nowhere", "monospace"});
        FcPatternDestroy(request);
        return answered;
    }), 0);
    EXPECT_GT(underEachFailure("FcFontList", [](FaultPlan plan) {
        FcPattern* request = parsed("Fixture Mono,Fixture Sans");
        FcFontSet* listed;
        {
            ArmedFaults armed(plan);
            listed = FcFontList(nullptr, request, nullptr);
        }
        const bool answered =
            !listed || fileNames(listed) == std::vector<std::string>{"sans.ttf", "sans-bold.ttf", "mono.ttf"};
        FcFontSetDestroy(listed);
        FcPatternDestroy(request);
        return answered;
    }), 0);
    EXPECT_GT(underEachFailure("FcFontSort, FcFontRenderPrepare", [](FaultPlan plan) {
        FcPattern* request = parsed("Nowhere,Fixture Mono,Fixture Sans:bold");
        FcResult result;
        FcFontSet* sorted;
        FcPattern* prepared = nullptr;
        {
            ArmedFaults armed(plan);
            sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
            if (sorted && sorted->nfont > 0) prepared = FcFontRenderPrepare(nullptr, request, sorted->fonts[0]);
        }
        // Every font once, the families' in the list's order; or null, said
        // to be for want of memory.
        const bool answered =
            (sorted ? result == FcResultMatch &&
                          fileNames(sorted) == std::vector<std::string>{"mono.ttf", "sans-bold.ttf", "sans.ttf",
                                                                        "bitmap.bdf"}
                    : result == FcResultOutOfMemory) &&
            (!prepared || fileName(prepared) == fileName(sorted->fonts[0]));
        FcPatternDestroy(prepared);
        FcFontSetDestroy(sorted);
        FcPatternDestroy(request);
        return answered;
    }), 0);
}

// The served fonts' view (every font with its facts) is made by the first
// call that needs it, and kept until FcFini: each run starts the library
// afresh, so that the view is made under the fault. A view that memory cut
// short is not kept: the call answers null, and the next makes it whole.
TEST_F(PortingUnderFaults, MakingTheServedFontsView) {
    EXPECT_GT(underEachFailure("the served fonts' view (FcFontList)", [](FaultPlan plan) {
        FcFini();
        FcInit();
        FcPattern* request = parsed("Fixture Sans");
        FcFontSet* fonts;
        {
            ArmedFaults armed(plan);
            fonts = FcFontList(nullptr, request, nullptr);
        }
        const auto whole = [](const FcFontSet* set) {
            FcChar8* style = nullptr;
            FcBool outline = FcFalse;
            return set && fileNames(set) == std::vector<std::string>{"sans.ttf", "sans-bold.ttf"} &&
                   FcPatternGetString(set->fonts[0], FC_STYLE, 0, &style) == FcResultMatch &&
                   std::strcmp(reinterpret_cast<char*>(style), "Regular") == 0 &&
                   FcPatternGetBool(set->fonts[0], FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
        };
        bool answered = !fonts || whole(fonts);
        FcFontSetDestroy(fonts);
        fonts = FcFontList(nullptr, request, nullptr);
        answered = answered && whole(fonts);
        FcFontSetDestroy(fonts);
        FcPatternDestroy(request);
        FcFini();
        return answered;
    }), 0);
}

// The system font set is kept until FcFini: one that memory cut short would
// be kept too, so once memory is back the set and its folders are whole.
TEST_F(PortingUnderFaults, ConfigurationsAndTheSystemFonts) {
    const char* calls = "FcConfigGetCurrent, FcInitLoadConfigAndFonts, FcConfigGetFonts, FcConfigGetFontDirs";
    EXPECT_GT(underEachFailure(calls, [](FaultPlan plan) {
        FcFini();
        FcInit();
        FcFontSet* fonts;
        FcConfig *current, *loaded;
        FcStrList* folders;
        {
            ArmedFaults armed(plan);
            current = FcConfigGetCurrent();
            loaded = FcInitLoadConfigAndFonts();
            fonts = FcConfigGetFonts(nullptr, FcSetSystem);
            folders = FcConfigGetFontDirs(nullptr);
        }
        const auto oneFolder = [](FcStrList* list) { return FcStrListNext(list) && !FcStrListNext(list); };
        bool answered = (!fonts || fileNames(fonts) == kAllFiles) && (!folders || oneFolder(folders));
        FcStrListDone(folders);
        fonts = FcConfigGetFonts(nullptr, FcSetSystem);
        folders = FcConfigGetFontDirs(nullptr);
        answered = answered && fonts && fileNames(fonts) == kAllFiles && folders && oneFolder(folders);
        FcStrListDone(folders);
        FcConfigDestroy(loaded);
        FcFini();  // frees the current configuration and the system fonts
        return answered && (!current || current != loaded);
    }), 0);
}

// A program that never calls FcInit starts the library with its first call
// that needs fonts. A start that memory cut short is not kept: the next
// call, memory back, starts it again and finds every font.
TEST_F(PortingUnderFaults, TheImplicitStart) {
    EXPECT_GT(underEachFailure("the implicit start (FcFontMatch)", [](FaultPlan plan) {
        FcFini();
        FcPattern* request = parsed("Fixture Sans:bold");
        FcResult result;
        FcPattern* answer;
        {
            ArmedFaults armed(plan);
            answer = FcFontMatch(nullptr, request, &result);
        }
        bool answered = answer ? fileName(answer) == "sans-bold.ttf" : result == FcResultOutOfMemory;
        FcPatternDestroy(answer);
        answer = FcFontMatch(nullptr, request, &result);
        answered = answered && answer && fileName(answer) == "sans-bold.ttf";
        FcPatternDestroy(answer);
        FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
        answered = answered && fonts && fileNames(fonts) == kAllFiles;
        FcPatternDestroy(request);
        FcFini();
        return answered;
    }), 0);
}

TEST_F(PortingUnderFaults, SetsAndTexts) {
    EXPECT_GT(underEachFailure("character sets, object sets, FcStrCopy, FcMatrixCopy", [](FaultPlan plan) {
        FcCharSet *a, *b, *either;
        FcBool added = FcFalse, merged = FcFalse;
        FcObjectSet* os;
        FcChar8* copy;
        FcMatrix* matrix;
        const FcMatrix m{1, 2, 3, 4};
        {
            ArmedFaults armed(plan);
            a = FcCharSetCreate();
            b = FcCharSetCreate();
            if (a) added = FcCharSetAddChar(a, 'a') && FcCharSetAddChar(a, 0x4E2D);
            if (b) FcCharSetAddChar(b, 'b');
            either = FcCharSetUnion(a, b);
            if (a && b) merged = FcCharSetMerge(a, b, nullptr);
            os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, static_cast<char*>(nullptr));
            copy = FcStrCopy(text("Sans"));
            matrix = FcMatrixCopy(&m);
        }
        const bool answered = (!either || (FcCharSetIsSubset(a, either) && FcCharSetIsSubset(b, either))) &&
                              (!merged || FcCharSetIsSubset(b, a)) && (!added || FcCharSetHasChar(a, 0x4E2D)) &&
                              (!os || os->nobject == 3) &&
                              (!copy || std::strcmp(reinterpret_cast<char*>(copy), "Sans") == 0) &&
                              (!matrix || FcMatrixEqual(matrix, &m));
        for (FcCharSet* set : {a, b, either}) FcCharSetDestroy(set);
        FcObjectSetDestroy(os);
        FcStrFree(copy);
        std::free(matrix);
        return answered;
    }), 0);
    EXPECT_GT(underEachFailure("FcFontSetAdd", [](FaultPlan plan) {
        FcFontSet* set = FcFontSetCreate();
        std::vector<FcPattern*> patterns(40);
        for (FcPattern*& p : patterns) p = FcPatternCreate();
        std::vector<FcBool> added(patterns.size(), FcFalse);
        {
            ArmedFaults armed(plan);
            for (std::size_t i = 0; i < patterns.size(); ++i) added[i] = FcFontSetAdd(set, patterns[i]);
        }
        int count = 0;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (added[i])
                ++count;
            else
                FcPatternDestroy(patterns[i]);
        }
        const bool consistent = set->nfont == count && set->nfont <= set->sfont;
        FcFontSetDestroy(set);
        return consistent;
    }), 0);
}

// An object set that grows (from 32 names to 128 here) indexes its names
// again each time: a failure there leaves the set as it was, and every name
// reported added is there once.
TEST_F(PortingUnderFaults, GrowingObjectSets) {
    EXPECT_GT(underEachFailure("FcObjectSetAdd, growing", [](FaultPlan plan) {
        FcObjectSet* os = FcObjectSetCreate();
        std::vector<std::string> names;
        for (int i = 0; i < 100; ++i) names.push_back("object" + std::to_string(i));
        std::vector<const std::string*> added;
        added.reserve(names.size());  // the test's own, made before the faults
        {
            ArmedFaults armed(plan);
            for (const std::string& name : names)
                if (FcObjectSetAdd(os, name.c_str())) added.push_back(&name);
        }
        bool answered = os->nobject == static_cast<int>(added.size()) && os->nobject <= os->sobject;
        for (int i = 0; answered && i < os->nobject; ++i) answered = *added[i] == os->objects[i];
        // Each name once, however often it is added, as before the fault.
        for (const std::string* name : added) answered = answered && FcObjectSetAdd(os, name->c_str());
        answered = answered && os->nobject == static_cast<int>(added.size());
        FcObjectSetDestroy(os);
        return answered;
    }), 0);
}

// Sets grow by doubling: n additions cost about log2(n) reallocations, so
// 100,000 patterns take 12 where steps of 32 took 3,125 (each a copy of the
// whole array where realloc moves it, as under a sanitizer). The object set
// likewise, besides one copy per name.
TEST_F(PortingUnderFaults, GrowingSetsReallocateFewTimes) {
    constexpr int kPatterns = 100'000;
    FcFontSet* set = FcFontSetCreate();
    std::vector<FcPattern*> patterns(kPatterns);
    for (FcPattern*& p : patterns) p = FcPatternCreate();
    bool added = true;
    {
        ArmedFaults armed(FaultPlan{});
        for (FcPattern* p : patterns) added = FcFontSetAdd(set, p) && added;
    }
    EXPECT_TRUE(added);
    EXPECT_EQ(set->nfont, kPatterns);
    EXPECT_LE(faults::allocationsSeen(), 16);
    FcFontSetDestroy(set);

    constexpr int kNames = 20'000;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i) names.push_back("object" + std::to_string(i));
    FcObjectSet* os = FcObjectSetCreate();
    {
        ArmedFaults armed(FaultPlan{});
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& name : names) added = FcObjectSetAdd(os, name.c_str()) && added;
    }
    EXPECT_TRUE(added);
    ASSERT_EQ(os->nobject, kNames);
    EXPECT_LE(faults::allocationsSeen(), kNames + 16);
    for (int i = 0; i < kNames; ++i) EXPECT_EQ(os->objects[i], names[i]);
    FcObjectSetDestroy(os);
}

// A face the program opened: its character set is whole or null; blanks
// and a printed pattern likewise.
TEST_F(PortingUnderFaults, FacesBlanksAndPrinting) {
    const std::string path = profile_->path("glyphs.ttf");
    writeTrueType(path, {"Fixture Glyphs", "Regular"}, {{{0x41, 600}, {0x42, 600}, {0x4E2D, 1200}}});
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    EXPECT_GT(underEachFailure("FcFreeTypeCharSetAndSpacing", [face](FaultPlan plan) {
        FcCharSet* set;
        int spacing = -1;
        {
            ArmedFaults armed(plan);
            set = FcFreeTypeCharSetAndSpacing(face, nullptr, &spacing);
        }
        const bool whole = set && FcCharSetCount(set) == 3 && spacing == FC_DUAL;
        FcCharSetDestroy(set);
        return !set || whole;
    }), 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_GT(underEachFailure("FcBlanksCreate, FcBlanksAdd", [](FaultPlan plan) {
        FcBlanks* blanks;
        FcBool added = FcFalse;
        {
            ArmedFaults armed(plan);
            blanks = FcBlanksCreate();
            if (blanks) added = FcBlanksAdd(blanks, 0x3000);
        }
        const bool answered = !blanks || FcBlanksIsMember(blanks, 0x3000) == added;
        FcBlanksDestroy(blanks);
        return answered;
    }), 0);

    FcPattern* p = parsed("Fixture Sans,Nowhere-10:bold");
    std::string whole;
    ::testing::internal::CaptureStdout();
    FcPatternPrint(p);
    whole = ::testing::internal::GetCapturedStdout();
    EXPECT_GT(underEachFailure("FcPatternPrint", [p, &whole](FaultPlan plan) {
        ::testing::internal::CaptureStdout();
        {
            ArmedFaults armed(plan);
            FcPatternPrint(p);
        }
        const std::string printed = ::testing::internal::GetCapturedStdout();
        return printed.empty() || printed == whole;
    }), 0);
    FcPatternDestroy(p);
}

// These need no memory at all: a registered pattern counts another
// reference in place, and the rest only read or compute.
TEST_F(PortingUnderFaults, CallsThatNeedNoMemory) {
    FcPattern* request = parsed("Fixture Sans:bold");
    FcResult result;
    FcPattern* answer = FcFontMatch(nullptr, request, &result);
    FcDefaultSubstitute(request);  // adds values; again, it has none to add
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, 'x');
    // Checked after the window: a failed check needs memory itself.
    FcResult file, outline;
    int utf8;
    int compared;
    FcBool has, rescan, constant;
    FcChar32 count;
    int utf16;
    FT_UInt noGlyph;
    {
        ArmedFaults armed(FaultPlan{1, true});
        FcPatternReference(answer);
        FcPatternDestroy(answer);
        FcValue v;
        FcBool isOutline = FcFalse;
        FcChar32 code = 0;
        FcMatrix m;
        FcMatrixInit(&m);
        FcMatrixRotate(&m, 0, 1);
        FcMatrixScale(&m, 2, 2);
        FcMatrixShear(&m, 1, 0);
        FcMatrixMultiply(&m, &m, &m);
        file = FcPatternGet(answer, FC_FILE, 0, &v);
        outline = FcPatternGetBool(answer, FC_OUTLINE, 0, &isOutline);
        utf8 = FcUtf8ToUcs4(text("\xC3\xA9"), &code, 2);
        compared = FcStrCmpIgnoreCase(text("A"), text("a"));
        has = FcCharSetHasChar(chars, 'x');
        count = FcCharSetCount(chars);
        rescan = FcConfigSetRescanInterval(nullptr, 0);
        FcDefaultSubstitute(request);
        int bold = 0;
        constant = FcNameConstant(text("Bold"), &bold);
        utf16 = FcUtf16ToUcs4(text("\xD8\x3D\xDE\x00"), FcEndianBig, &code, 4);
        noGlyph = FcFreeTypeCharIndex(nullptr, 'A');
    }
    EXPECT_EQ(faults::allocationsSeen(), 0);
    EXPECT_EQ(file, FcResultMatch);
    EXPECT_EQ(outline, FcResultMatch);
    EXPECT_EQ(utf8, 2);
    EXPECT_EQ(compared, 0);
    EXPECT_TRUE(has);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(rescan);
    EXPECT_TRUE(constant);
    EXPECT_EQ(utf16, 4);
    EXPECT_EQ(noGlyph, 0u);
    FcCharSetDestroy(chars);
    FcPatternDestroy(answer);
    FcPatternDestroy(request);
}

TEST_F(PortingUnderFaults, LanguageSetsStringSetsAndTheTable) {
    EXPECT_GT(underEachFailure("FcLangSetCreate, Add, Copy, Union, Subtract, GetLangs", [](FaultPlan plan) {
        FcLangSet *ls = nullptr, *copy = nullptr, *both = nullptr, *only = nullptr;
        FcStrSet* tags = nullptr;
        FcBool added = FcFalse;
        {
            ArmedFaults armed(plan);
            ls = FcLangSetCreate();
            added = FcLangSetAdd(ls, text("de-ch")) && FcLangSetAdd(ls, text("tlh"));
            copy = FcLangSetCopy(ls);
            both = FcLangSetUnion(ls, copy);
            only = FcLangSetSubtract(ls, copy);
            tags = FcLangSetGetLangs(ls);
        }
        // Each answer whole or none: a set that says it holds a tag holds it.
        bool answered = !ls || !added || FcLangSetHasLang(ls, text("tlh")) == FcLangEqual;
        answered = answered && (!copy || !added || FcLangSetEqual(copy, ls));
        answered = answered && (!both || !added || FcLangSetContains(both, ls));
        answered = answered && (!only || !copy || FcLangSetHasLang(only, text("tlh")) == FcLangDifferentLang);
        answered = answered && (!tags || !added || FcStrSetMember(tags, text("de-ch")));
        for (FcLangSet* set : {ls, copy, both, only}) FcLangSetDestroy(set);
        FcStrSetDestroy(tags);
        return answered;
    }), 0);
    EXPECT_GT(underEachFailure("FcLangNormalize, FcGetLangs, FcLangGetCharSet", [](FaultPlan plan) {
        FcChar8* normal;
        FcStrSet* all;
        const FcCharSet* english;
        {
            ArmedFaults armed(plan);
            normal = FcLangNormalize(text("en_US.UTF-8"));
            all = FcGetLangs();
            english = FcLangGetCharSet(text("en"));
        }
        const bool answered = (!normal || std::strcmp(reinterpret_cast<char*>(normal), "en") == 0) &&
                              (!all || FcStrSetMember(all, text("zh-tw"))) &&
                              (!english || FcCharSetCount(english) == 52);
        FcStrFree(normal);
        FcStrSetDestroy(all);
        return answered;
    }), 0);
    EXPECT_GT(underEachFailure("FcStrSetCreate, Add, AddFilename, FcStrListCreate", [](FaultPlan plan) {
        FcStrSet* set;
        FcBool added = FcFalse, named = FcFalse;
        FcStrList* list = nullptr;
        {
            ArmedFaults armed(plan);
            set = FcStrSetCreate();
            added = FcStrSetAdd(set, text("one"));
            named = FcStrSetAddFilename(set, text("/usr//share/fonts/../fonts"));
            list = FcStrListCreate(set);
        }
        const bool answered = (!added || FcStrSetMember(set, text("one"))) &&
                              (!named || FcStrSetMember(set, text("/usr/share/fonts")));
        FcStrListDone(list);
        FcStrSetDestroy(set);
        return answered;
    }), 0);
}

// A font whose name table names it twice answers two families and two
// styles: a program's value added to them, or one of them removed, copies
// the font's others first, and leaves the pattern as it was when memory
// runs out.
class TwiceNamedUnderFaults : public PortingUnderFaults {
protected:
    static void SetUpTestSuite() {
        FixtureFont condensed{"condensed.ttf", "Fixture Sans", "Condensed"};
        condensed.legacyFamily = "Fixture Sans Condensed";
        condensed.legacyStyle = "Regular";
        profile_ = new PortedProfile({condensed});
    }
};

TEST_F(TwiceNamedUnderFaults, AFontsOtherNames) {
    EXPECT_GT(underEachFailure("FcPatternAddString, FcPatternRemove on a font", [](FaultPlan plan) {
        FcPattern* request = parsed("Fixture Sans Condensed");
        FcResult result;
        FcPattern* font = FcFontMatch(nullptr, request, &result);
        FcBool added, removed;
        {
            ArmedFaults armed(plan);
            added = FcPatternAddString(font, FC_FAMILY, text("Alias"));
            removed = FcPatternRemove(font, FC_STYLE, 0);
        }
        const auto names = [&](const char* object) {
            std::vector<std::string> all;
            FcChar8* name = nullptr;
            for (int id = 0; FcPatternGetString(font, object, id, &name) == FcResultMatch; ++id)
                all.emplace_back(reinterpret_cast<const char*>(name));
            return all;
        };
        const std::vector<std::string> families{"Fixture Sans", "Fixture Sans Condensed"};
        std::vector<std::string> withAlias = families;
        withAlias.push_back("Alias");
        const bool answered =
            names(FC_FAMILY) == (added ? withAlias : families) &&
            names(FC_STYLE) == (removed ? std::vector<std::string>{"Regular"}
                                        : std::vector<std::string>{"Condensed", "Regular"});
        FcPatternDestroy(font);
        FcPatternDestroy(request);
        return answered;
    }), 0);
}

}  // namespace
}  // namespace quelldex::testing
