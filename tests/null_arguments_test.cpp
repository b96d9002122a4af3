// Null for every pointer argument of the 24 calls, one at a time, the others
// valid: each call gives the answer that the header documents for it, on a
// started library whose one font every valid request finds. FcInit, FcFini,
// FcInitReinitialize and FcPatternCreate take no pointer.
#include "client_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace quelldex::testing {
namespace {

class NullArguments : public ::testing::Test {
protected:
    NullArguments() : fonts_(std::vector<FontNames>{{"Alpha", "Regular"}}), request_(makeRequest({"Alpha"})) {}

    // Lends the pattern; the fixture keeps it and frees it, so no row may destroy it.
    FcPattern* request() { return request_.get(); }
    // A pattern with the request's family, to show that a refused call
    // leaves what the pattern holds.
    Pattern requestCopy() { return makeRequest({"Alpha"}); }

private:
    // Declared before the request because members are built in this order and destroyed in
    // reverse: the pattern is made after the catalogue and is gone before the catalogue is.
    StartedCatalogue fonts_;
    Pattern request_;
};

// The fonts of a set; -1 for no set.
int listed(FcFontSet* set) {
    // Takes the set over, so it is freed on return and the rows can pass a call's result straight
    // in. An empty set gives 0, which keeps it apart from the -1 of a null one.
    const FontSet owned(set);
    return owned ? owned->nfont : -1;
}

TEST_F(NullArguments, EveryCallGivesItsDocumentedAnswer) {
    // The out arguments are shared by all rows, which capture them by reference. What one row
    // writes is still there for the next, and the checks after the loop look at what is left.
    int i = 0;
    double d = 0;
    FcBool b = FcFalse;
    FcValue v{};
    FcChar8* s = nullptr;
    FcResult result = FcResultMatch;
    FcCharSet* charSet = nullptr;

    struct Case {
        const char* call;
        const char* argument;   // the one passed null
        // A std::function rather than a function pointer, since many of the checks capture the
        // fixture and the locals above.
        std::function<void()> check;
    };
    const Case cases[] = {
        {"FcDefaultSubstitute", "p", [] { FcDefaultSubstitute(nullptr); }},
        {"FcFontMatch", "config",
         [&] {
             // The temporary Pattern owns the match and frees it at the end of the statement.
             EXPECT_NE(Pattern(FcFontMatch(nullptr, request(), &result)), nullptr);
             EXPECT_EQ(result, FcResultMatch);
         }},
        {"FcFontMatch", "p",
         [&] {
             EXPECT_EQ(Pattern(FcFontMatch(nullptr, nullptr, &result)), nullptr);
             // The row before left FcResultMatch here, so this shows that a refused call still
             // writes its result. The config is null too, but that row has shown that a null
             // config is accepted.
             EXPECT_EQ(result, FcResultNoMatch);
         }},
        {"FcFontMatch", "result", [&] { EXPECT_NE(Pattern(FcFontMatch(nullptr, request(), nullptr)), nullptr); }},
        {"FcFontList", "config",
         [&] {
             // The argument list is variadic and ends at a null pointer; the cast gives that null
             // the type of the strings before it.
             FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
             EXPECT_EQ(listed(FcFontList(nullptr, request(), objects)), 1);
             // FcFontList only reads the object set, so it is still the caller's to free.
             FcObjectSetDestroy(objects);
         }},
        {"FcFontList", "p", [] { EXPECT_EQ(listed(FcFontList(nullptr, nullptr, nullptr)), -1); }},
        {"FcFontList", "os", [&] { EXPECT_EQ(listed(FcFontList(nullptr, request(), nullptr)), 1); }},
        {"FcFontSort", "config", [&] { EXPECT_EQ(listed(FcFontSort(nullptr, request(), FcTrue, &charSet, &result)), 1); }},
        {"FcFontSort", "p",
         [&] {
             EXPECT_EQ(listed(FcFontSort(nullptr, nullptr, FcTrue, &charSet, &result)), -1);
             EXPECT_EQ(result, FcResultNoMatch);
         }},
        {"FcFontSort", "csp", [&] { EXPECT_EQ(listed(FcFontSort(nullptr, request(), FcTrue, nullptr, &result)), 1); }},
        {"FcFontSort", "result", [&] { EXPECT_EQ(listed(FcFontSort(nullptr, request(), FcTrue, &charSet, nullptr)), 1); }},
        {"FcPatternDel", "p", [] { EXPECT_EQ(FcPatternDel(nullptr, FC_FAMILY), FcTrue); }},
        {"FcPatternDel", "object", [&] { EXPECT_EQ(FcPatternDel(request(), nullptr), FcTrue); }},
        {"FcPatternGet", "p", [&] { EXPECT_EQ(FcPatternGet(nullptr, FC_ANTIALIAS, 0, &v), FcResultNoMatch); }},
        {"FcPatternGet", "object", [&] { EXPECT_EQ(FcPatternGet(request(), nullptr, 0, &v), FcResultNoMatch); }},
        {"FcPatternGet", "v", [&] { EXPECT_EQ(FcPatternGet(request(), FC_ANTIALIAS, 0, nullptr), FcResultNoMatch); }},
        {"FcObjectSetBuild", "first",
         [] {
             // A null first name is simply the end of the list, so the answer is an empty set and
             // not a null one, and it has to be freed like any other.
             FcObjectSet* empty = FcObjectSetBuild(nullptr);
             // Guards the access on the next line. Inside a lambda the fatal assertion leaves only
             // this row; the loop goes on with the others.
             ASSERT_NE(empty, nullptr);
             EXPECT_EQ(empty->nobject, 0);
             FcObjectSetDestroy(empty);
         }},
        {"FcConfigUptoDate", "config", [] { EXPECT_EQ(FcConfigUptoDate(nullptr), FcTrue); }},
        {"FcPatternAddBool", "p", [] { EXPECT_EQ(FcPatternAddBool(nullptr, FC_HINTING, FcFalse), FcTrue); }},
        {"FcPatternAddBool", "object", [&] { EXPECT_EQ(FcPatternAddBool(request(), nullptr, FcFalse), FcTrue); }},
        {"FcPatternGetBool", "p", [&] { EXPECT_EQ(FcPatternGetBool(nullptr, FC_HINTING, 0, &b), FcResultNoMatch); }},
        {"FcPatternGetBool", "object", [&] { EXPECT_EQ(FcPatternGetBool(request(), nullptr, 0, &b), FcResultNoMatch); }},
        {"FcPatternGetBool", "b", [&] { EXPECT_EQ(FcPatternGetBool(request(), FC_HINTING, 0, nullptr), FcResultNoMatch); }},
        {"FcPatternDestroy", "p", [] { FcPatternDestroy(nullptr); }},
        {"FcFontSetDestroy", "s", [] { FcFontSetDestroy(nullptr); }},
        {"FcPatternAddDouble", "p", [] { EXPECT_EQ(FcPatternAddDouble(nullptr, FC_PIXEL_SIZE, 1.0), FcFalse); }},
        {"FcPatternAddDouble", "object", [&] { EXPECT_EQ(FcPatternAddDouble(request(), nullptr, 1.0), FcFalse); }},
        {"FcPatternGetDouble", "p", [&] { EXPECT_EQ(FcPatternGetDouble(nullptr, FC_PIXEL_SIZE, 0, &d), FcResultNoMatch); }},
        {"FcPatternGetDouble", "object", [&] { EXPECT_EQ(FcPatternGetDouble(request(), nullptr, 0, &d), FcResultNoMatch); }},
        {"FcPatternGetDouble", "d",
         [&] { EXPECT_EQ(FcPatternGetDouble(request(), FC_PIXEL_SIZE, 0, nullptr), FcResultNoMatch); }},
        {"FcPatternAddInteger", "p", [] { EXPECT_EQ(FcPatternAddInteger(nullptr, FC_WEIGHT, 200), FcFalse); }},
        {"FcPatternAddInteger", "object", [&] { EXPECT_EQ(FcPatternAddInteger(request(), nullptr, 200), FcFalse); }},
        {"FcPatternAddString", "p",
         [] { EXPECT_EQ(FcPatternAddString(nullptr, FC_FAMILY, reinterpret_cast<const FcChar8*>("Beta")), FcFalse); }},
        {"FcPatternAddString", "object",
         [&] {
             // Works on a copy, so that a call which wrongly changed the pattern would spoil this
             // row alone and not the request that later rows use.
             Pattern kept = requestCopy();
             EXPECT_EQ(FcPatternAddString(kept.get(), nullptr, reinterpret_cast<const FcChar8*>("Beta")), FcFalse);
             EXPECT_EQ(stringOf(kept.get(), FC_FAMILY), "ALPHA");
         }},
        {"FcPatternAddString", "s",
         [&] {
             Pattern kept = requestCopy();
             // A null text must not clear or replace the family; it still reads "ALPHA", the
             // upper-cased form in which the pattern holds "Alpha".
             EXPECT_EQ(FcPatternAddString(kept.get(), FC_FAMILY, nullptr), FcFalse);
             EXPECT_EQ(stringOf(kept.get(), FC_FAMILY), "ALPHA");
         }},
        {"FcObjectSetDestroy", "os", [] { FcObjectSetDestroy(nullptr); }},
        {"FcConfigSubstitute", "config",
         [&] { EXPECT_EQ(FcConfigSubstitute(nullptr, request(), FcMatchPattern), FcTrue); }},
        {"FcConfigSubstitute", "p", [] { EXPECT_EQ(FcConfigSubstitute(nullptr, nullptr, FcMatchPattern), FcTrue); }},
        {"FcPatternGetInteger", "p", [&] { EXPECT_EQ(FcPatternGetInteger(nullptr, FC_INDEX, 0, &i), FcResultNoMatch); }},
        {"FcPatternGetInteger", "object", [&] { EXPECT_EQ(FcPatternGetInteger(request(), nullptr, 0, &i), FcResultNoMatch); }},
        {"FcPatternGetInteger", "i", [&] { EXPECT_EQ(FcPatternGetInteger(request(), FC_INDEX, 0, nullptr), FcResultNoMatch); }},
        {"FcPatternGetString", "p", [&] { EXPECT_EQ(FcPatternGetString(nullptr, FC_FAMILY, 0, &s), FcResultNoMatch); }},
        {"FcPatternGetString", "object", [&] { EXPECT_EQ(FcPatternGetString(request(), nullptr, 0, &s), FcResultNoMatch); }},
        {"FcPatternGetString", "s", [&] { EXPECT_EQ(FcPatternGetString(request(), FC_FAMILY, 0, nullptr), FcResultNoMatch); }},
    };
    // Starts with the four calls that have no pointer argument and so no row; the rows add the
    // other 20.
    std::set<std::string> covered = {"FcInit", "FcFini", "FcInitReinitialize", "FcPatternCreate"};
    for (const Case& c : cases) {
        // Names the row in a failure, for example "FcFontMatch with p null", as the checks
        // themselves do not say which argument was null.
        SCOPED_TRACE(std::string(c.call) + " with " + c.argument + " null");
        // Rows without an expectation, such as FcPatternDestroy, pass simply by returning.
        c.check();
        covered.insert(c.call);
    }
    // The request itself came through every refused call unchanged.
    EXPECT_EQ(stringOf(request(), FC_FAMILY), "ALPHA");
    // Two FcPatternGetString rows were given its address, and both were refused.
    EXPECT_EQ(s, nullptr);   // never written
    // Its address went to three FcFontSort rows. It stays null even after the two that list the
    // font, so callers get no character set from a successful sort either.
    EXPECT_EQ(charSet, nullptr);

    // Every exported call has its rows (the module definition's list).
    std::istringstream exports(QUELLDEX_EXPORT_NAMES);
    // The list is one string separated by commas. An exported call that has no row fails here
    // under its own name.
    for (std::string name; std::getline(exports, name, ',');) EXPECT_TRUE(covered.count(name)) << name;
    // The other direction: a row whose call is misspelt or not exported passes the loop above but
    // makes a 25th entry. Several rows for one call count once, since this is a set.
    EXPECT_EQ(covered.size(), 24u);
}

}  // namespace
}  // namespace quelldex::testing
