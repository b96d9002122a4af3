// check-client's tables against what they describe: each object row
// against the library's own answers, and the porting library's tables as
// the build embeds them.
#include "check_client/object_answers.hpp"
#include "check_client/porting_tables.hpp"
#include "client_fixture.hpp"
#include "name_text/vocabulary.hpp"
#include "pattern/object_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace quelldex::testing {
namespace {

using tool::Call;

// What the library answers for `object` through `call`: an add on a fresh
// pattern (FcTrue?), a read of the answer to a match (FcResultMatch?).
bool answers(Call call, const char* object, FcPattern* answer) {
    const Pattern fresh(FcPatternCreate());
    FcValue value;
    FcChar8* text = nullptr;
    int integer = 0;
    double real = 0;
    FcBool boolean = FcFalse;
    switch (call) {
        case tool::kAddInteger: return FcPatternAddInteger(fresh.get(), object, 1);
        case tool::kAddDouble: return FcPatternAddDouble(fresh.get(), object, 1.5);
        case tool::kAddString: return FcPatternAddString(fresh.get(), object, reinterpret_cast<const FcChar8*>("x"));
        case tool::kAddBool: return FcPatternAddBool(fresh.get(), object, FcTrue);
        case tool::kGet: return FcPatternGet(answer, object, 0, &value) == FcResultMatch;
        case tool::kGetInteger: return FcPatternGetInteger(answer, object, 0, &integer) == FcResultMatch;
        case tool::kGetDouble: return FcPatternGetDouble(answer, object, 0, &real) == FcResultMatch;
        case tool::kGetString: return FcPatternGetString(answer, object, 0, &text) == FcResultMatch;
        case tool::kGetBool: return FcPatternGetBool(answer, object, 0, &boolean) == FcResultMatch;
    }
    return false;
}

TEST(ObjectAnswers, EveryRowIsWhatTheLibraryAnswers) {
    StartedCatalogue catalogue(std::vector<FontNames>{{"Alpha", "Bold"}});
    const Pattern request = makeRequest({"Alpha", 200, 0, 0});
    FcResult result = FcResultNoMatch;
    const Pattern answer(FcFontMatch(nullptr, request.get(), &result));
    ASSERT_NE(answer, nullptr);

    std::set<std::string> names;
    for (const tool::ObjectAnswer& row : tool::objectAnswers()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "listed twice";
        for (const Call call : tool::kAccessCalls) {
            SCOPED_TRACE(tool::callName(call));
            const bool expected = call == tool::kAddBool ? true  // accepted for every object
                                  : call & tool::kAddCalls ? (row.stored & call) != 0
                                                           : (row.answered & call) != 0;
            EXPECT_EQ(answers(call, row.name, answer.get()), expected);
        }
        // A row's own calls are one of each kind at most, and what the
        // library stores or answers for it is among them or FcPatternGet.
        EXPECT_LE(__builtin_popcount(row.reads), 1);
        EXPECT_EQ(row.stored & ~row.adds, 0u);
        EXPECT_EQ(row.answered & ~(row.reads | tool::kGet), 0u);
    }
    // The object names of the header are all there.
    for (const char* name : {FC_FAMILY, FC_STYLE, FC_SLANT, FC_WEIGHT, FC_SIZE, FC_PIXEL_SIZE, FC_SPACING, FC_FOUNDRY,
                             FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_FILE, FC_INDEX, FC_SCALABLE,
                             FC_OUTLINE, FC_DPI, FC_RGBA, FC_LANG, FC_CHARSET, FC_FULLNAME, FC_POSTSCRIPT_NAME,
                             FC_WIDTH})
        EXPECT_TRUE(names.count(name)) << name;
}

// The text form's table is the one table of the interface's objects: every
// row of check-client's is one of its objects, and the objects the library
// itself names (pattern/object_names.hpp) are in it, each with a row that
// says the library stores or answers it, and no other has such a row.
TEST(ObjectAnswers, TheObjectTableHoldsTheLibrarysOwnNames) {
    for (const tool::ObjectAnswer& row : tool::objectAnswers())
        EXPECT_TRUE(name_text::objectType(row.name)) << row.name << " is no object of name_text/vocabulary.hpp";
    int named = 0;
    for (const std::string_view object : name_text::objectNames()) {
        const std::string name(object);
        SCOPED_TRACE(name);
        const bool libraryNames = pattern::identifyObject(name.c_str()) != pattern::Object::Other;
        const tool::ObjectAnswer* row = tool::objectAnswer(name);
        EXPECT_EQ(libraryNames, row && (row->stored | row->answered) != 0);
        named += libraryNames;
    }
    EXPECT_EQ(named, static_cast<int>(pattern::Object::Other)) << "an object the library names is not in the table";
}

TEST(PortingTables, TheEmbeddedTablesAreWellFormed) {
    std::size_t malformed = 0;
    const auto calls = tool::tableRows(tool::portingCallsText(), 3, &malformed);
    EXPECT_EQ(malformed, 0u);
    EXPECT_FALSE(calls.empty());
    for (const auto& row : calls) {
        EXPECT_TRUE(row[1] == "full" || row[1] == "partial" || row[1] == "inert") << row[0] << ": " << row[1];
        EXPECT_NE(row[2].back(), '.') << row[0] << ": the text has no final full stop";
        EXPECT_EQ(tool::portingCall(row[0])->how, row[1]);
        EXPECT_EQ(tool::routedCall(row[0]), nullptr) << row[0] << " is both added and routed";
    }
    // The routed calls are the library's own; a ported program reaches
    // the porting library's definitions of them.
    const auto routed = tool::tableRows(tool::portingRoutedText(), 3, &malformed);
    EXPECT_EQ(malformed, 0u);
    EXPECT_FALSE(routed.empty());
    for (const auto& row : routed) {
        EXPECT_TRUE(row[1] == "full" || row[1] == "partial" || row[1] == "inert") << row[0] << ": " << row[1];
        EXPECT_NE(row[2].back(), '.') << row[0] << ": the text has no final full stop";
        EXPECT_EQ(tool::portingAnswer(row[0]), tool::routedCall(row[0]));
    }
    const auto objects = tool::tableRows(tool::portingObjectsText(), 3, &malformed);
    EXPECT_EQ(malformed, 0u);
    for (const auto& row : objects) {
        EXPECT_NE(tool::objectAnswer(row[0]), nullptr) << row[0] << " is no object name check-client knows";
        EXPECT_EQ(row[1].rfind("Fc", 0), 0u) << row[1];
    }
    EXPECT_EQ(tool::portingCall("FcNoSuchCall"), nullptr);
}

TEST(PortingTables, RowsAreTabSeparatedOthersAreCounted) {
    struct Case {
        const char* text;
        std::size_t rows, malformed;
    };
    const Case cases[] = {
        {"# a comment\n\nA\tfull\tdoes a thing; and more\n", 1, 0},
        {"A\tfull\tlast line without its end", 1, 0},
        {"A\tfull\twindows line end\r\n", 1, 0},
        {"A\tfull\n", 0, 1},                  // a field short
        {"A\tfull\ttext\textra\n", 0, 1},     // a field too many
        {"A\t\ttext\n", 0, 1},                // an empty field
        {"A full text\n", 0, 1},              // spaces are no separator
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t malformed = 99;
        EXPECT_EQ(tool::tableRows(c.text, 3, &malformed).size(), c.rows) << c.text;
        EXPECT_EQ(malformed, c.malformed) << c.text;
    }
    EXPECT_EQ(tool::tableRows("A\tfull\tdoes a thing; and more\n", 3).at(0).at(2), "does a thing; and more");
}

}  // namespace
}  // namespace quelldex::testing
