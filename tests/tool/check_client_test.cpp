// quelldex check-client on clients built from our own sources: what each
// imports, which of it the library provides, and the pitfalls found.
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;

Json checked(const ToolProfile& profile, const std::string& file, int expectedStatus) {
    const ToolRun run = profile.run({"check-client", "--json", file});
    EXPECT_EQ(run.status, expectedStatus) << run.err;
    EXPECT_EQ(run.err, "");
    const Json report = Json::parse(run.out);
    EXPECT_EQ(report.size(), 1u);
    return report.at(0);
}

std::vector<std::string> pitfallFunctions(const Json& report) {
    std::vector<std::string> functions;
    for (const Json& pitfall : report.at("pitfalls")) functions.push_back(pitfall.at("function"));
    return functions;
}

TEST(CheckClient, ClientUsingOnlyProvidedFunctionsPasses) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_USES_THE_INTERFACE, 0);
    EXPECT_EQ(report.at("kind"), "executable");
    EXPECT_EQ(report.at("provided"),
              Json({"FcDefaultSubstitute", "FcFini", "FcFontMatch", "FcInit", "FcPatternAddString",
                    "FcPatternCreate", "FcPatternDestroy", "FcPatternGetString"}));
    EXPECT_EQ(report.at("not_provided"), Json::array());
    EXPECT_EQ(report.at("pitfalls"), Json::array());
}

TEST(CheckClient, MissingFunctionIsNamedAndMissingInitIsAPitfall) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_PARSES_NAMES, 1);
    EXPECT_EQ(report.at("kind"), "shared library");
    EXPECT_EQ(report.at("not_provided"), Json({"FcNameParse"}));
    EXPECT_EQ(report.at("provided"),
              Json({"FcConfigSubstitute", "FcDefaultSubstitute", "FcFontMatch", "FcPatternDestroy"}));
    EXPECT_EQ(pitfallFunctions(report), (std::vector<std::string>{"FcInit", "FcConfigSubstitute"}));

    const ToolRun text = profile.run({"check-client", QUELLDEX_CLIENT_PARSES_NAMES});
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_EQ(lines.size(), 5u) << text.out;
    EXPECT_EQ(lines[0], std::string(QUELLDEX_CLIENT_PARSES_NAMES) +
                            " (shared library): imports 5 interface functions, 1 not provided by Quelldex");
    EXPECT_EQ(lines[1], "  not provided: FcNameParse");
    EXPECT_EQ(lines[3].rfind("  pitfall: never calls FcInit", 0), 0u) << lines[3];
}

// The pitfall is real: the same match read through FcPatternGet finds no
// file, through FcPatternGetString it does.
TEST(CheckClient, ReadingTheFileThroughPatternGetIsAPitfall) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, 0);
    EXPECT_EQ(pitfallFunctions(report), std::vector<std::string>{"FcPatternGet"});
    EXPECT_NE(report.at("pitfalls").at(0).at("text").get<std::string>().find("FcPatternGetString"),
              std::string::npos);

    const std::string font = profile.font("a.ttf", {"Alpha", "Regular"});
    profile.ok({"register", font});
    const auto runClient = [&](const char* program) {
        ToolRun run;
        const std::string out = profile.pathOf("client.out");
        run.status = std::system((std::string(program) + " Alpha >" + out).c_str());
        std::ifstream in(out);
        run.out.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    };
    EXPECT_EQ(runClient(QUELLDEX_CLIENT_USES_THE_INTERFACE).out, font + "\n");
    const ToolRun throughGet = runClient(QUELLDEX_CLIENT_READS_FILE_THROUGH_GET);
    EXPECT_NE(throughGet.status, 0);
    EXPECT_EQ(throughGet.out, "");
}

// Porters often start from a 32-bit build; its imports read the same.
TEST(CheckClient, ThirtyTwoBitClientReadsTheSame) {
    if (std::string(QUELLDEX_I686_CC).empty())
        GTEST_SKIP() << "i686-linux-gnu-gcc not found (Debian: gcc-i686-linux-gnu): no 32-bit client to check";
    ToolProfile profile;
    const std::string library = profile.pathOf("libclient32.so");
    const std::string compile = std::string(QUELLDEX_I686_CC) + " -shared -fPIC -I" + QUELLDEX_HEADER_DIR + " " +
                                QUELLDEX_CLIENT_SOURCE_DIR + "/reads_file_through_get.c -o " + library;
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    Json report = checked(profile, library, 0);
    Json native = checked(profile, QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, 0);
    EXPECT_EQ(report.at("kind"), "shared library");
    for (Json* each : {&report, &native}) {
        each->erase("file");
        each->erase("kind");
    }
    EXPECT_EQ(report, native);
}

TEST(CheckClient, FilesThatAreNotProgramsAreOneLineErrorsAndTheOthersAreStillChecked) {
    ToolProfile profile;
    const std::string text = profile.pathOf("notes.txt");
    std::ofstream(text) << "not a program\n";
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {text, "not an ELF file"},
        {profile.pathOf("absent"), "No such file or directory"},
        {profile.folder(), "not an ELF file"},
    };
    for (const Case& c : cases) {
        const ToolRun run = profile.run({"check-client", c.file, QUELLDEX_CLIENT_USES_THE_INTERFACE});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "quelldex: cannot check '" + c.file + "': " + c.reason +
                               (std::string(c.reason) == "not an ELF file" ? " (an executable or shared library)\n" : "\n"));
        EXPECT_EQ(run.out.rfind(QUELLDEX_CLIENT_USES_THE_INTERFACE, 0), 0u) << run.out;  // still checked
    }
    const Json both = Json::parse(profile.ok({"check-client", "--json", QUELLDEX_CLIENT_USES_THE_INTERFACE,
                                              QUELLDEX_CLIENT_READS_FILE_THROUGH_GET}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].at("file"), QUELLDEX_CLIENT_READS_FILE_THROUGH_GET);
    const ToolRun withError = profile.run({"check-client", "--json", text});
    EXPECT_EQ(Json::parse(withError.out),
              Json::array({{{"file", text},
                            {"error", "cannot check '" + text + "': not an ELF file (an executable or shared library)"}}}));
}

}  // namespace
}  // namespace quelldex::testing
