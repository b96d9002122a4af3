// quelldex fonts, match and list: what the profile holds and what clients
// are answered, with --plain as a program linked with -lquelldex alone is
// (the library's own answers); tests/tool/ported_query_test.cpp has match and
// list as a program built with the porting library is answered.
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;

// A small catalogue with the families that the library's fallbacks name.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [file, family, style] : kFonts)
            profile.ok({"register", "--name-keys", profile.font(file, {family, style})});
    }
    std::string path(const std::string& file) const { return profile.fontsFolder() + "/" + file; }

    static constexpr const char* kFonts[][3] = {
        {"helv.ttf", "Helvetica", "Regular"},        {"helvb.ttf", "Helvetica", "Bold"},
        {"helvbi.ttf", "Helvetica", "Bold Italic"},  {"tnr.ttf", "Times New Roman", "Regular"},
        {"tnri.ttf", "Times New Roman", "Italic"},   {"cour.ttf", "Courier", "Regular"},
        {"alpha.ttf", "Alpha", "Oblique"},
    };
    ToolProfile profile;
};

TEST_F(Catalogue, FontsListsRegistrationsInEnumerationOrder) {
    // Written by hand after the tool's own: enumeration order, not sorted.
    profile.registerFont("0 First By Name", path("alpha.ttf"));
    const auto rows = cellsOf(profile.ok({"fonts"}));
    ASSERT_EQ(rows.size(), 8u);
    // Each font's family and style beside its key, which need not say them.
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"Helvetica Regular", "Helvetica / Regular", path("helv.ttf")}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"0 First By Name", "Alpha / Oblique", path("alpha.ttf")}));

    const Json json = Json::parse(profile.ok({"fonts", "--json"}));
    ASSERT_EQ(json.size(), 8u);
    EXPECT_EQ(json[2], (Json{{"key", "Helvetica Bold Italic"}, {"path", path("helvbi.ttf")}, {"served", true},
                             {"family", "Helvetica"}, {"style", "Bold Italic"}}));
}

// The names beside a key come from its cache record only while the library
// would reuse that record; a file changed since is read again.
TEST(Fonts, ShowNamesOnlyFromAFreshRecord) {
    struct Case {
        const char* change;
        void (*apply)(const std::string& path);
        Json family, style;  // what fonts --json then shows
        std::string shown;   // and the table
    };
    const Case cases[] = {
        {"replaced by another font", [](const std::string& path) { writeTrueType(path, {"Other", "Italic"}); },
         "Other", "Italic", "Other / Italic"},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, nullptr, nullptr,
         "(unreadable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ToolProfile profile;
        const std::string path = profile.font("a.ttf", {"Alpha", "Regular"});
        profile.ok({"register", path});
        c.apply(path);
        const ToolRun table = profile.run({"fonts"});
        EXPECT_EQ(cellsOf(table.out), (std::vector<std::vector<std::string>>{{"A", c.shown, path}}));
        const Json json = Json::parse(profile.run({"fonts", "--json"}).out);
        ASSERT_EQ(json.size(), 1u);
        EXPECT_EQ(json[0]["family"], c.family);
        EXPECT_EQ(json[0]["style"], c.style);
    }
}

TEST_F(Catalogue, PlainMatchAnswersWhatALibraryClientGets) {
    struct Case {
        const char* pattern;
        const char* file;
    };
    const Case cases[] = {
        {"Alpha", "alpha.ttf"},                               // exact family, only style
        {"helvetica", "helv.ttf"},                            // any case
        {"Helvetica:bold", "helvb.ttf"},
        {"Helvetica:bold:italic", "helvbi.ttf"},
        {"Helvetica:weight=200:slant=100", "helvbi.ttf"},
        {"Helvetica:weight=BOLD:slant=italic", "helvbi.ttf"},
        {"Helvetica:weight=medium", "helv.ttf"},              // 100 is not bold
        {"Helvetica:weight=101", "helvb.ttf"},
        {"Helvetica:italic", "helv.ttf"},                     // boldness outweighs slant
        {"Helvetica:oblique:bold", "helvbi.ttf"},             // oblique asks for a slanted face
        {"MS Sans Serif", "helv.ttf"},                        // fallback for SANS
        {"Swiss 721:bold", "helvb.ttf"},                      // and for SWISS
        {"Unknown:italic", "tnri.ttf"},                       // the other fallback
        {":bold", "tnr.ttf"},                                 // no family at all
        {"Unknown:mono", "cour.ttf"},                         // monospaced fallback
        {"MS Sans Serif:spacing=100", "cour.ttf"},
        {"Helv:pixelsize=30", "tnr.ttf"},                     // a prefix is not the family
    };
    for (const Case& c : cases) {
        const ToolRun result = profile.run({"match", "--plain", c.pattern});
        EXPECT_EQ(result.status, 0) << c.pattern << ": " << result.err;
        EXPECT_EQ(result.out, path(c.file) + "\n") << c.pattern;
    }
}

TEST_F(Catalogue, PlainVerboseAndJsonShowWhatAClientReads) {
    // Each value marked with where it comes from: the family is the
    // request's, read back upper-cased, beside the chosen font's own.
    const std::string verbose = profile.ok({"match", "--plain", "--verbose", "arial:bold:pixelsize=9.5"});
    const std::string request = "from the request", fixed = "fixed by the library";
    EXPECT_EQ(cellsOf(verbose),
              (std::vector<std::vector<std::string>>{
                  {"family:", "ARIAL", "from the request, upper-cased (the font's own: Times New Roman / Regular)"},
                  {"file:", path("tnr.ttf"), "from the font"},
                  {"index:", "0", fixed},
                  {"slant:", "0", request},
                  {"weight:", "200", request},
                  {"pixelsize:", "9.5", request},
                  {"spacing:", "0", request},
                  {"hintstyle:", "3", fixed},
                  {"hinting:", "true", fixed},
                  {"antialias:", "true", fixed},
              }));
    const Json json = Json::parse(profile.ok({"match", "--plain", "--json", "Helvetica"}));
    EXPECT_EQ(json, (Json{{"family", "HELVETICA"}, {"file", path("helv.ttf")}, {"index", 0}, {"slant", 0},
                          {"weight", 100}, {"pixelsize", 12.5}, {"spacing", 0}, {"hintstyle", 3},
                          {"hinting", true}, {"antialias", true}}));  // after the default substitution
}

// In the columns of fonts and cache, with the family and style as the fonts
// spell them (the library holds them upper-cased).
TEST_F(Catalogue, PlainListGivesKeyFamilyStyleFileInOrder) {
    const auto all = cellsOf(profile.ok({"list", "--plain"}));
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[2],
              (std::vector<std::string>{"Helvetica Bold Italic", "Helvetica / Bold Italic", path("helvbi.ttf")}));
    EXPECT_EQ(all, cellsOf(profile.ok({"fonts"})));
    EXPECT_EQ(all, cellsOf(profile.ok({"list"})));  // as the porting library lists every font

    const auto times = cellsOf(profile.ok({"list", "--plain", "new rom"}));  // a substring, any case
    EXPECT_EQ(times, (std::vector<std::vector<std::string>>{
                         {"Times New Roman Regular", "Times New Roman / Regular", path("tnr.ttf")},
                         {"Times New Roman Italic", "Times New Roman / Italic", path("tnri.ttf")}}));

    const Json json = Json::parse(profile.ok({"list", "--plain", "--json", "cour"}));
    EXPECT_EQ(json, (Json{{{"key", "Courier Regular"}, {"file", path("cour.ttf")}, {"family", "Courier"},
                           {"style", "Regular"}}}));
}

// The pattern text people type, in the interface's text form: what the
// library is asked (the answer reads back the request's family, weight,
// slant, pixel size and spacing), the file it answers, and the notes on
// standard error that say what it made of the rest.
TEST(Query, PlainPatternsInTheInterfacesTextForm) {
    ToolProfile profile;
    for (const auto& [file, family, style] : std::initializer_list<std::array<const char*, 3>>{
             {"dv.ttf", "DejaVu Sans", "Book"},       {"dvb.ttf", "DejaVu Sans", "Bold"},
             {"dvo.ttf", "DejaVu Sans", "Oblique"},   {"lib.ttf", "Liberation Sans", "Regular"},
             {"libi.ttf", "Liberation Sans", "Italic"}, {"dash.ttf", "Foo-Bar", "Regular"},
             {"tnr.ttf", "Times New Roman", "Regular"}})
        profile.ok({"register", profile.font(file, {family, style})});
    struct Case {
        const char* pattern;
        const char* family;  // as the answer reads it back
        int weight, slant;
        double pixelSize;
        int spacing;
        const char* file;
        std::vector<std::string> notes;  // each a part of one note, in order; none when empty
    };
    const Case cases[] = {
        {"DejaVu Sans", "DEJAVU SANS", 100, 0, 12.5, 0, "dv.ttf", {}},
        {"DejaVu Sans:style=Bold", "DEJAVU SANS", 200, 0, 12.5, 0, "dvb.ttf",
         {"style \"Bold\": the library matches weight and slant, not style names; asked for weight 200"}},
        {"DejaVu Sans:style=Bold Oblique", "DEJAVU SANS", 200, 110, 12.5, 0, "dvb.ttf",
         {"asked for weight 200 and slant 110", "DejaVu Sans names its slanted faces Oblique"}},
        {"DejaVu Sans-12", "DEJAVU SANS", 100, 0, 12.5, 0, "dv.ttf",
         {"size 12: the library has no point size; asked for the pixel size 12.5 (12 points at 75 dpi)"}},
        {"DejaVu Sans-18:bold:dpi=96", "DEJAVU SANS", 200, 0, 24, 0, "dvb.ttf", {"(18 points at 96 dpi)"}},
        {"DejaVu Sans-12:pixelsize=30", "DEJAVU SANS", 100, 0, 30, 0, "dv.ttf",
         {"size 12: the library has no point size, and the pixel size is given; left out"}},
        {"Liberation Sans,DejaVu Sans", "LIBERATION SANS", 100, 0, 12.5, 0, "lib.ttf", {}},
        {"Nowhere,DejaVu Sans:bold", "DEJAVU SANS", 200, 0, 12.5, 0, "dvb.ttf",
         {"family list: asked for \"DejaVu Sans\", the first of the list that a registered font has"}},
        {"DejaVu Sans:regular", "DEJAVU SANS", 80, 0, 12.5, 0, "dv.ttf", {}},
        {"DejaVu Sans:medium", "DEJAVU SANS", 100, 0, 12.5, 0, "dv.ttf",
         {"weight 100: the library tells only bold (a weight above 100) from not bold"}},
        {"DejaVu Sans:semibold", "DEJAVU SANS", 180, 0, 12.5, 0, "dvb.ttf", {"so it asks for a bold face"}},
        {"DejaVu Sans:black", "DEJAVU SANS", 210, 0, 12.5, 0, "dvb.ttf", {"so it asks for a bold face"}},
        {"DejaVu Sans:weight=bold:light", "DEJAVU SANS", 200, 0, 12.5, 0, "dvb.ttf",
         {"weight: only the first value, 200, is held"}},
        {":light", "TIMES NEW ROMAN", 50, 0, 12.5, 0, "tnr.ttf",  // without one of its own, the font's family
         {"so it asks for a face that is not bold",
          "the pattern names no family: this is a font of TIMES NEW ROMAN, the library's fallback"}},
        {"Liberation Sans:weight=bold:slant=italic", "LIBERATION SANS", 200, 100, 12.5, 0, "libi.ttf", {}},
        {"DejaVu Sans:italic", "DEJAVU SANS", 100, 100, 12.5, 0, "dv.ttf",
         {"DejaVu Sans names its slanted faces Oblique, and the library picks only faces named Italic for a "
          "slant: the face answered is upright"}},
        {"DejaVu Sans:slant=oblique", "DEJAVU SANS", 100, 110, 12.5, 0, "dv.ttf", {"names its slanted faces Oblique"}},
        {"DejaVu Sans:mono", "DEJAVU SANS", 100, 0, 12.5, 100, "dv.ttf", {}},
        {"Liberation Sans:spacing=mono:spacing=proportional", "LIBERATION SANS", 100, 0, 12.5, 100, "lib.ttf",
         {"spacing: only the first value, 100, is held"}},
        {"Foo\\-Bar:antialias=false:foundry=urw", "FOO-BAR", 100, 0, 12.5, 0, "dash.ttf",
         {"antialias: the library does not match on it; left out", "foundry: the library does not match on it"}},
        {"Helvetica", "HELVETICA", 100, 0, 12.5, 0, "tnr.ttf",
         {"no registered font's family is \"Helvetica\": this is a font of TIMES NEW ROMAN, the library's fallback "
          "for it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ToolRun result = profile.run({"match", "--plain", "--json", c.pattern});
        ASSERT_EQ(result.status, 0) << result.err;
        const Json answer = Json::parse(result.out);
        EXPECT_EQ(answer["family"], c.family);
        EXPECT_EQ(answer["weight"], c.weight);
        EXPECT_EQ(answer["slant"], c.slant);
        EXPECT_EQ(answer["pixelsize"], c.pixelSize);
        EXPECT_EQ(answer["spacing"], c.spacing);
        EXPECT_EQ(answer["file"], profile.fontsFolder() + "/" + c.file);
        const std::vector<std::string> notes = linesOf(result.err);
        for (const std::string& line : notes) EXPECT_EQ(line.rfind("quelldex: note: ", 0), 0u) << line;
        std::size_t at = 0;
        for (const std::string& part : c.notes) {
            while (at < notes.size() && notes[at].find(part) == std::string::npos) ++at;
            EXPECT_LT(at, notes.size()) << "no note, in order, holds: " << part << "\n" << result.err;
        }
        if (c.notes.empty()) {
            EXPECT_EQ(result.err, "");
        }
    }

    // A note that a long pattern gives again and again is said once.
    std::string many = "DejaVu Sans:weight=bold";
    for (int i = 0; i < 1000; ++i) many += ",light";
    const ToolRun repeated = profile.run({"match", "--plain", many});
    EXPECT_EQ(repeated.status, 0);
    EXPECT_EQ(repeated.err, "quelldex: note: weight: only the first value, 200, is held (1000 times)\n");
}

// list --plain takes a pattern too, and lists as a library client's list
// does: by family alone (a text the family contains), each family of a list
// in turn.
TEST_F(Catalogue, PlainListTakesAPatternAndChoosesByFamilyAlone) {
    const ToolRun bold = profile.run({"list", "--plain", "helvetica:bold"});
    EXPECT_EQ(bold.status, 0);
    EXPECT_EQ(cellsOf(bold.out).size(), 3u);  // every Helvetica face, bold or not
    EXPECT_EQ(bold.err, "quelldex: note: a client's list chooses by family alone: :bold plays no part\n");
    const auto both = cellsOf(profile.ok({"list", "--plain", "courier,HELV,courier"}));
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[0][2], path("cour.ttf"));
    EXPECT_EQ(both[1][2], path("helv.ttf"));
    EXPECT_EQ(profile.ok({"list", "--plain", ""}), profile.ok({"list", "--plain"}));
}

// --format, on fonts, list and match alike, with and without --plain.
TEST_F(Catalogue, FormatPrintsTheFieldsOfEachFont) {
    const std::string format = "%{key}|%{family}|%{style}|%{file}%%\\\\\\t.\\n";
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "--plain" : "ported");
        std::vector<std::string> args{"match", "--format", format, "Helvetica:bold"};
        if (plain) args.insert(args.begin() + 1, "--plain");
        EXPECT_EQ(profile.ok(args), "Helvetica Bold|Helvetica|Bold|" + path("helvb.ttf") + "%\\\t.\n");
    }
    EXPECT_EQ(profile.ok({"list", "--plain", "--format", "%{file}\\n", "cour"}), path("cour.ttf") + "\n");
    EXPECT_EQ(profile.ok({"list", "--format", "%{file} %{style}\\n", "courier"}), path("cour.ttf") + " Regular\n");
    const std::vector<std::string> fonts = linesOf(profile.ok({"fonts", "--format", "%{key}: %{family} %{style}\\n"}));
    ASSERT_EQ(fonts.size(), 7u);
    EXPECT_EQ(fonts[2], "Helvetica Bold Italic: Helvetica Bold Italic");
}

// Table columns are measured in terminal columns: a wide character takes
// two, a combining mark none, an escaped byte as many as its escape.
TEST(Fonts, ColumnsAlignByDisplayWidth) {
    ToolProfile profile;
    const std::string path = profile.font("a.ttf", {"A", "Regular"});
    const std::pair<std::string, std::size_t> keys[] = {
        {"plain", 5},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", 3},                // äöü
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6},  // 日本語
        {"e\xCC\x81" "e\xCC\x81", 2},              // é é, each a letter and a combining accent
        {"\xFF", 4},                                // shown as \xff
    };
    for (const auto& [key, width] : keys) profile.registerFont(key, path);
    const std::vector<std::string> lines = linesOf(profile.ok({"fonts"}));
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string shown = i == 4 ? "\\xff" : keys[i].first;
        EXPECT_EQ(lines[i], shown + std::string(6 - keys[i].second + 2, ' ') + "A / Regular  " + path);
    }
}

TEST(Query, NothingFoundIsStatusOneWithAMessage) {
    ToolProfile profile;
    profile.ok({"register", "--name-keys", profile.font("alpha.ttf", {"Alpha", "Regular"})});
    const std::vector<std::string> commands[] = {
        {"match", "--plain", "Beta"},  // no Beta, and no Times New Roman to fall back on
        {"list", "--plain", "Beta"},
        {"list", "Beta"},
    };
    for (const auto& command : commands) {
        const ToolRun result = profile.run(command);
        EXPECT_EQ(result.status, 1) << command[0];
        EXPECT_EQ(result.out, "") << command[0];
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find("Beta"), std::string::npos) << result.err;
    }
    // Every registration served: --unserved finds nothing, and says why.
    const ToolRun served = profile.run({"fonts", "--unserved"});
    EXPECT_EQ(served.status, 1);
    EXPECT_EQ(served.err, "quelldex: no registration is unserved: the library serves the one in '" + profile.file() +
                              "'\n");
    EXPECT_EQ(served.out, "");

    // Nothing registered at all: each command that finds nothing says so,
    // and where to begin.
    ToolProfile empty;
    const std::vector<std::string> readers[] = {
        {"fonts"}, {"fonts", "--unserved"}, {"list"}, {"list", "Alpha"}, {"list", "--plain"}, {"match", "Alpha:bold"},
        {"match", "--plain", "Alpha"}, {"cache"}, {"compact"},
    };
    for (const auto& command : readers) {
        SCOPED_TRACE(::testing::PrintToString(command));
        const ToolRun result = empty.run(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quelldex: no fonts are registered in '" + empty.file() + "'; see quelldex register\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(empty.file()));  // reading creates no profile
}

}  // namespace
}  // namespace quelldex::testing
