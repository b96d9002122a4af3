// quelldex match and the programs whose answers it shows, given the same
// request, get the same file: without --plain, a program built with the
// porting library that reads the same text (FcNameParse, both
// substitutions, FcFontMatch); with --plain, a program linked with
// -lquelldex alone that builds the request the tool makes of the text.
#include "command_output.hpp"
#include "fact_fonts.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quelldex::testing {
namespace {

// `text` as one word of a shell command line.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

TEST(MatchAgreement, ToolAndPortedProgramGetTheSameFile) {
    ToolProfile profile;
    registerFactFonts(profile, {
        {"helv.ttf", "Helvetica", "Regular", Repertoire::Latin1, false, kSansClass},
        {"sans.ttf", "Latin Sans", "Regular", Repertoire::Latin1, false, kSansClass},
        {"sansb.ttf", "Latin Sans", "Bold", Repertoire::Latin1, false, kSansClass},
        {"sanso.ttf", "Latin Sans", "Oblique", Repertoire::Latin1, false, kSansClass},
        {"sansl.ttf", "Latin Sans", "Light", Repertoire::Latin1, false, kSansClass},
        {"serif.ttf", "Latin Serif", "Regular", Repertoire::Latin1, false, kOldstyleSerifClass},
        {"serifi.ttf", "Latin Serif", "Italic", Repertoire::Latin1, false, kOldstyleSerifClass},
        {"mono.ttf", "Latin Mono", "Regular", Repertoire::Latin1, true},
        {"monob.ttf", "Latin Mono", "Bold", Repertoire::Latin1, true},
        {"han.ttf", "Han Sans", "Regular", Repertoire::Japanese, false, kSansClass},
    });
    struct Case {
        const char* pattern;
        const char* file;  // what both get
    };
    const Case cases[] = {
        // Generic names, by the fonts' own classes and advances; the family
        // the library falls back to for a class comes first where it is
        // registered.
        {"sans\\-serif", "helv.ttf"},
        {"sans-serif", "helv.ttf"},  // the family "sans", and a size that is no number
        {"serif", "serif.ttf"},
        {"monospace", "mono.ttf"},
        {"mono:bold", "monob.ttf"},
        {":spacing=mono", "mono.ttf"},
        // Family lists, in order; a family no font has, by the fallback's
        // class.
        {"Nowhere,Latin Serif:italic", "serifi.ttf"},
        {"Latin Mono,Latin Sans", "mono.ttf"},
        {"Foo,monospace", "mono.ttf"},
        {"Nowhere Sans", "helv.ttf"},
        {"Nowhere", "serif.ttf"},
        // Style and weight words, the nearest weight.
        {"Latin Sans:bold", "sansb.ttf"},
        {"Latin Sans-12:semibold", "sansb.ttf"},
        {"Latin Sans:weight=200", "sansb.ttf"},
        {"Latin Sans:style=Bold", "sansb.ttf"},
        {"Latin Sans:light", "sansl.ttf"},
        {"Latin Sans:thin", "sansl.ttf"},
        // Slants: an italic request takes the Oblique face where the
        // family has no Italic, and an oblique one the Italic.
        {"Latin Sans:oblique", "sanso.ttf"},
        {"Latin Sans:italic", "sanso.ttf"},
        {"Latin Serif:oblique", "serifi.ttf"},
        {"Latin Serif:slant=italic", "serifi.ttf"},
        // Names of a face.
        {":postscriptname=LatinSans-Bold", "sansb.ttf"},
        {":fullname=Latin Serif Italic", "serifi.ttf"},
        // Characters and languages, before the families.
        {":lang=ja", "han.ttf"},
        {"Latin Serif:charset=3042", "han.ttf"},
        {"Han Sans:lang=en", "han.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string expected = profile.fontsFolder() + "/" + c.file + "\n";
        const ToolRun tool = profile.run({"match", c.pattern});
        EXPECT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.out, expected);
        EXPECT_EQ(commandOutput(std::string(QUELLDEX_PORTED_MATCH) + " " + shellWord(c.pattern)), expected);
    }
}

TEST(MatchAgreement, PlainToolAndLibraryClientGetTheSameFile) {
    ToolProfile profile;
    for (const auto& [file, family, style] : std::initializer_list<std::array<const char*, 3>>{
             {"helv.ttf", "Helvetica", "Regular"},     {"tnr.ttf", "Times New Roman", "Regular"},
             {"tnrb.ttf", "Times New Roman", "Bold"},  {"cour.ttf", "Courier", "Regular"},
             {"dvm.ttf", "DejaVu Sans Mono", "Book"},  {"dvmo.ttf", "DejaVu Sans Mono", "Oblique"}})
        profile.ok({"register", profile.font(file, {family, style})});
    struct Case {
        const char* pattern;
        // The request a program linked with -lquelldex alone makes of it:
        // family, weight, slant, spacing, pixel size ("-": none).
        std::array<const char*, 5> request;
        const char* file;  // what both get
    };
    const Case cases[] = {
        // No family of the list is registered: the first generic name is
        // asked, whose words choose the library's fallback ...
        {"Foo Sans,cursive", {"cursive", "-", "-", "-", "-"}, "tnr.ttf"},
        {"Foo Sans,emoji", {"emoji", "-", "-", "-", "-"}, "tnr.ttf"},
        {"Foo,sans\\-serif", {"sans-serif", "-", "-", "-", "-"}, "helv.ttf"},
        // ... and a monospaced one asks for spacing mono, alone or in a list,
        // in any letter case.
        {"monospace", {"monospace", "-", "-", "100", "-"}, "cour.ttf"},
        {"Foo,mono", {"mono", "-", "-", "100", "-"}, "cour.ttf"},
        {"MonoSpace:bold", {"MonoSpace", "200", "-", "100", "-"}, "cour.ttf"},
        {":mono", {"-", "-", "-", "100", "-"}, "cour.ttf"},
        // The library's request holds 0 for a spacing never set, so
        // proportional cannot tell the generic name otherwise.
        {"monospace:spacing=proportional", {"monospace", "-", "-", "100", "-"}, "cour.ttf"},
        // A registered family comes first, wherever it is in the list.
        {"Helvetica,monospace", {"Helvetica", "-", "-", "-", "-"}, "helv.ttf"},
        {"Nowhere,Courier,Helvetica", {"Courier", "-", "-", "-", "-"}, "cour.ttf"},
        {"Nowhere,Times New Roman:bold", {"Times New Roman", "200", "-", "-", "-"}, "tnrb.ttf"},
        // Neither registered nor generic: the first, by the fallback's words.
        {"Foo Sans,Bar", {"Foo Sans", "-", "-", "-", "-"}, "helv.ttf"},
        {"Foo Mono", {"Foo Mono", "-", "-", "-", "-"}, "tnr.ttf"},  // a name with MONO in it is no generic name
        // A style's words count where the weight is none, or 0; a point size
        // is asked as its pixel size at 75 dpi.
        {"Times New Roman:style=Bold", {"Times New Roman", "200", "-", "-", "-"}, "tnrb.ttf"},
        {"Times New Roman:weight=thin:style=Bold", {"Times New Roman", "200", "-", "-", "-"}, "tnrb.ttf"},
        {"serif-12:style=Bold", {"serif", "200", "-", "-", "12.5"}, "tnrb.ttf"},
        // The library picks no face named Oblique for a slant.
        {"DejaVu Sans Mono:oblique", {"DejaVu Sans Mono", "-", "110", "-", "-"}, "dvm.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string expected = profile.fontsFolder() + "/" + c.file + "\n";
        const ToolRun tool = profile.run({"match", "--plain", c.pattern});
        EXPECT_EQ(tool.status, 0) << tool.err;
        EXPECT_EQ(tool.out, expected);
        std::string client = QUELLDEX_PLAIN_MATCH;
        for (const char* part : c.request) client += " " + shellWord(part);
        EXPECT_EQ(commandOutput(client), expected);
    }
}

}  // namespace
}  // namespace quelldex::testing
