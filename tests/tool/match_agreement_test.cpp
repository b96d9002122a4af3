// quelldex match and a program built with the porting library, given the
// same text, get the same file: they choose the family of a list and the
// spacing of a generic name alike, and read the text alike.
#include "command_output.hpp"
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
    for (const auto& [file, family, style] : std::initializer_list<std::array<const char*, 3>>{
             {"helv.ttf", "Helvetica", "Regular"},     {"tnr.ttf", "Times New Roman", "Regular"},
             {"tnrb.ttf", "Times New Roman", "Bold"},  {"cour.ttf", "Courier", "Regular"},
             {"dvm.ttf", "DejaVu Sans Mono", "Book"}})
        profile.ok({"register", profile.font(file, {family, style})});
    struct Case {
        const char* pattern;
        const char* file;  // what both get
    };
    const Case cases[] = {
        // No family of the list is registered: the first generic name is
        // asked, whose words choose the library's fallback ...
        {"Foo Sans,cursive", "tnr.ttf"},
        {"Foo Sans,emoji", "tnr.ttf"},
        {"Foo,sans\\-serif", "helv.ttf"},
        // ... and a monospaced one asks for spacing mono, alone or in a list,
        // in any letter case.
        {"monospace", "cour.ttf"},
        {"Foo,mono", "cour.ttf"},
        {"Foo,monospace", "cour.ttf"},
        {"MonoSpace:bold", "cour.ttf"},
        {":mono", "cour.ttf"},
        // The library's request holds 0 for a spacing never set, so
        // proportional cannot tell the generic name otherwise.
        {"monospace:spacing=proportional", "cour.ttf"},
        // A registered family comes first, wherever it is in the list.
        {"Helvetica,monospace", "helv.ttf"},
        {"Nowhere,Courier,Helvetica", "cour.ttf"},
        {"DejaVu Sans Mono,monospace", "dvm.ttf"},
        {"Nowhere,Times New Roman:bold", "tnrb.ttf"},
        // Neither registered nor generic: the first, by the fallback's words.
        {"Foo Sans,Bar", "helv.ttf"},
        {"Foo Mono", "tnr.ttf"},  // a name with MONO in it is no generic name
        // A style's words count where the weight is none, or 0.
        {"Times New Roman:style=Bold", "tnrb.ttf"},
        {"Times New Roman:weight=thin:style=Bold", "tnrb.ttf"},
        {"serif-12:style=Bold", "tnrb.ttf"},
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

}  // namespace
}  // namespace quelldex::testing
