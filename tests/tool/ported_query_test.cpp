// quelldex match and list as a program built with the porting library is
// answered: which values of a match are the font's and which the
// request's, the notes that say what came in place of the families asked,
// and lists that keep the fonts answering every property named. Which file
// a text gets is held to a ported program's in match_agreement_test.cpp.
#include "fact_fonts.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;

class Ported : public ::testing::Test {
protected:
    void SetUp() override {
        registerFactFonts(profile, {
            {"dv.ttf", "DejaVu Sans", "Book", Repertoire::Latin1, false, kSansClass},
            {"dvb.ttf", "DejaVu Sans", "Bold", Repertoire::Latin1, false, kSansClass},
            {"dvm.ttf", "DejaVu Sans Mono", "Book", Repertoire::Latin1, true},
            {"serif.ttf", "Liberation Serif", "Regular", Repertoire::Latin1, false, kOldstyleSerifClass},
            {"han.ttf", "Han Sans", "Regular", Repertoire::Japanese, false, kSansClass},
        });
    }
    std::string path(const std::string& file) const { return profile.fontsFolder() + "/" + file; }
    ToolProfile profile;
};

// Every row names its object, its value and where it comes from: the
// font's own facts, what the request gives that the font has none of,
// what FcDefaultSubstitute gave the request, and the library's advice.
TEST_F(Ported, VerboseMarksTheFontsValuesAndTheRequests) {
    const std::string font = "from the font";
    std::map<std::string, std::pair<std::string, std::string>> rows;
    for (const auto& row : cellsOf(profile.ok({"match", "--verbose", "DejaVu Sans Mono:bold:oblique:pixelsize=14"}))) {
        ASSERT_EQ(row.size(), 3u) << ::testing::PrintToString(row);
        EXPECT_TRUE(rows.emplace(row[0], std::make_pair(row[1], row[2])).second) << row[0];
    }
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"family:", {"DejaVu Sans Mono", font}},
        {"style:", {"Book", font}},
        {"weight:", {"75", font}},  // Book, not the bold asked
        {"slant:", {"0", font}},    // upright, not the oblique asked
        {"spacing:", {"100", font}},
        {"file:", {path("dvm.ttf"), font}},
        {"charset:", {std::to_string(codePointsOf(Repertoire::Latin1)) + " code points", font}},
        {"fontformat:", {"TrueType", font}},
        {"postscriptname:", {"DejaVuSansMono-Book", font}},
        {"pixelsize:", {"14", "from the request"}},
        {"size:", {"13.44", "given by FcDefaultSubstitute"}},
        {"hinting:", {"true", "fixed by the library"}},
        {"antialias:", {"true", "fixed by the library"}},
    };
    for (const auto& [object, value] : expected) {
        SCOPED_TRACE(object);
        ASSERT_TRUE(rows.count(object));
        EXPECT_EQ(rows.at(object), value);
    }
    // A font's languages by their number and first tags.
    ASSERT_TRUE(rows.count("lang:"));
    EXPECT_NE(rows.at("lang:").first.find(" languages: "), std::string::npos) << rows.at("lang:").first;
    EXPECT_EQ(rows.at("lang:").second, font);
}

// --json holds what a program reads: each object once, the font's values
// where it has them, a character set as its number of code points and the
// languages as their tags.
TEST_F(Ported, JsonMatchHoldsEveryValueAProgramReads) {
    const Json answer = Json::parse(profile.ok({"match", "--json", "Han Sans-10:bold:lang=de"}));
    EXPECT_EQ(answer["family"], "Han Sans");
    EXPECT_EQ(answer["style"], "Regular");
    EXPECT_EQ(answer["weight"], 80);
    EXPECT_EQ(answer["file"], path("han.ttf"));
    EXPECT_EQ(answer["charset"], codePointsOf(Repertoire::Japanese));
    ASSERT_TRUE(answer["lang"].is_array());
    EXPECT_NE(std::find(answer["lang"].begin(), answer["lang"].end(), "ja"), answer["lang"].end()) << answer["lang"];
    EXPECT_EQ(answer["size"], 10);
    EXPECT_EQ(answer["pixelsize"], 10 * 75 / 72.0);
}

// A note says what came in place of the families asked: a generic name's
// class, or the nearest font; none when the font is of a family asked.
TEST_F(Ported, NotesSayWhatCameInPlaceOfTheFamilies) {
    struct Case {
        const char* pattern;
        const char* file;
        std::vector<std::string> notes;  // a part of each note, in order
    };
    const Case cases[] = {
        {"DejaVu Sans:bold", "dvb.ttf", {}},
        {"dejavusans", "dv.ttf", {}},  // families compared without case and blanks
        {"Nowhere,DejaVu Sans", "dv.ttf", {}},
        {":lang=ja", "han.ttf", {}},
        {"monospace", "dvm.ttf",
         {"\"monospace\" is a generic name: a ported program gets a font of its class, chosen by the fonts' own "
          "classification (the porting library reads no configuration): DejaVu Sans Mono / Book"}},
        {"sans-serif", "dv.ttf",
         {"size \"serif\" is no number, and left out", "\"sans\" is a generic name"}},
        // Helvetica, the library's own fallback for sans-serif, stands for that class.
        {"Helvetica", "dv.ttf",
         {"no registered font's family is \"Helvetica\": a ported program gets the font nearest the request by its "
          "facts in its place, DejaVu Sans / Book"}},
        {"Foo,Bar", "serif.ttf", {"no registered font's family is any of \"Foo\", \"Bar\""}},
        {"Liberation Serif:charset=3042", "han.ttf",
         {"a font of \"Liberation Serif\" is registered, but the font nearest the request is of another family, "
          "Han Sans / Regular: a ported program's match weighs the characters, formats and names asked before the "
          "families"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ToolRun result = profile.run({"match", c.pattern});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, path(c.file) + "\n");
        const std::vector<std::string> lines = linesOf(result.err);
        ASSERT_EQ(lines.size(), c.notes.size()) << result.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("quelldex: note: ", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].find(c.notes[i]), std::string::npos) << lines[i];
        }
    }
}

// A list keeps the fonts that answer every property the pattern names, in
// the order served, as `fonts` shows them.
TEST_F(Ported, ListKeepsTheFontsThatAnswerEveryProperty) {
    struct Case {
        const char* pattern;
        std::vector<const char*> files;
    };
    const Case cases[] = {
        {"DejaVu Sans", {"dv.ttf", "dvb.ttf"}},  // not the Mono face
        {"DEJAVU SANS MONO", {"dvm.ttf"}},
        {"DejaVu Sans:style=Bold", {"dvb.ttf"}},
        {"DejaVu Sans:weight=bold", {"dvb.ttf"}},
        {"DejaVu Sans Mono,Liberation Serif,DejaVu Sans", {"dv.ttf", "dvb.ttf", "dvm.ttf", "serif.ttf"}},
        {":spacing=mono", {"dvm.ttf"}},
        {":lang=ja", {"han.ttf"}},
        {":charset=3042", {"han.ttf"}},
        {":fontformat=TrueType:postscriptname=LiberationSerif-Regular", {"serif.ttf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ToolRun result = profile.run({"list", c.pattern});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        std::vector<std::string> files;
        for (const auto& row : cellsOf(result.out)) files.push_back(row.at(2));
        std::vector<std::string> expected;
        for (const char* file : c.files) expected.push_back(path(file));
        EXPECT_EQ(files, expected) << result.out;
    }
    EXPECT_EQ(cellsOf(profile.ok({"list", "DejaVu Sans:bold"})),
              (std::vector<std::vector<std::string>>{{"B", "DejaVu Sans / Bold", path("dvb.ttf")}}));
    EXPECT_EQ(Json::parse(profile.ok({"list", "--json", ":lang=ja"})),
              (Json{{{"key", "E"}, {"file", path("han.ttf")}, {"family", "Han Sans"}, {"style", "Regular"}}}));
    EXPECT_EQ(profile.ok({"list", ""}), profile.ok({"list"}));
}

// A list that keeps no font says so; where the families alone are what no
// font has, a note names the families that contain them, which --plain
// lists.
TEST_F(Ported, ListOfNothingSaysWhy) {
    const ToolRun part = profile.run({"list", "sans mono"});
    EXPECT_EQ(part.status, 1);
    EXPECT_EQ(part.out, "");
    EXPECT_EQ(part.err, "quelldex: no registered font answers 'sans mono'\n"
                        "quelldex: note: a ported program's list compares whole families, letter case and blanks "
                        "aside; the families that contain \"sans mono\" are DejaVu Sans Mono (quelldex list --plain "
                        "lists by what a family contains, as a plain client's list does)\n");
    EXPECT_EQ(cellsOf(profile.ok({"list", "--plain", "sans mono"})).size(), 1u);

    const ToolRun style = profile.run({"list", "DejaVu Sans:style=Heavy"});
    EXPECT_EQ(style.status, 1);
    EXPECT_EQ(style.err, "quelldex: no registered font answers 'DejaVu Sans:style=Heavy'\n");
}

}  // namespace
}  // namespace quelldex::testing
