// quelldex check-client on clients built from our own sources: what each
// imports, which of it the library provides and what the porting library
// does for the rest, the findings with their ranks, and the verdict; and
// files it must refuse at once, or read safely while they change.
#include "check_client/elf_imports.hpp"
#include "check_client/porting_tables.hpp"
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// COLUMNS for the tool runs of a scope, the width check-client's text is
// wrapped to; none: the tool's own choice (80 when not a terminal). The
// tests that read whole findings from the text make it wide.
class Columns {
public:
    explicit Columns(const char* width) {
        if (const char* old = std::getenv("COLUMNS")) saved_ = old;
        if (width) setenv("COLUMNS", width, 1);
        else unsetenv("COLUMNS");
    }
    ~Columns() {
        if (saved_) setenv("COLUMNS", saved_->c_str(), 1);
        else unsetenv("COLUMNS");
    }
    Columns(const Columns&) = delete;
    Columns& operator=(const Columns&) = delete;

private:
    std::optional<std::string> saved_;
};
constexpr const char* kUnwrapped = "100000";

Json checked(const ToolProfile& profile, const std::string& file, std::optional<int> expectedStatus) {
    const ToolRun run = profile.run({"check-client", "--json", file});
    if (expectedStatus) {
        EXPECT_EQ(run.status, *expectedStatus) << run.err;
    }
    EXPECT_EQ(run.err, "");
    const Json report = Json::parse(run.out);
    EXPECT_EQ(report.size(), 1u);
    return report.at(0);
}

// "RANK: SUBJECT" for each finding, in the order given.
std::vector<std::string> findingsOf(const Json& report) {
    std::vector<std::string> findings;
    for (const Json& finding : report.at("findings"))
        findings.push_back(finding.at("rank").get<std::string>() + ": " + finding.at("subject").get<std::string>());
    return findings;
}

const Json* findingAbout(const Json& report, const std::string& subject) {
    for (const Json& finding : report.at("findings"))
        if (finding.at("subject") == subject) return &finding;
    return nullptr;
}

TEST(CheckClient, EachClientsFindingsRanksAndVerdict) {
    using Findings = std::vector<std::string>;
    struct Case {
        const char* file;
        int status;
        const char* verdict;
        Findings findings;
    };
    const Case cases[] = {
        {QUELLDEX_CLIENT_USES_THE_INTERFACE, 0, "libquelldex", {}},
        {QUELLDEX_CLIENT_BUILDS_FACE_TABLE, 0, "libquelldex",
         {"may pick another face: style", "may pick another face: fullname", "note: FcObjectSetBuild"}},
        {QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, 1, "porting library", {"finds no font: file"}},
        // It compares the match's family with the one it asked for, and
        // parses a generic family's name in the text form.
        {QUELLDEX_CLIENT_PARSES_NAMES, 1, "porting library",
         {"note: FcInit", "note: family", "note: FcConfigSubstitute", "note: monospace"}},
        // The porting library answers and keeps "postscriptname".
        {QUELLDEX_CLIENT_ASKS_BY_POSTSCRIPT_NAME, 1, "porting library",
         {"finds no font: postscriptname", "finds no font: postscriptname"}},
        {QUELLDEX_CLIENT_SKIPS_BITMAP_FONTS, 1, "source changes",
         {"finds no font: scalable", "finds no font: outline", "finds no font: charset",
          "note: FcInitLoadConfigAndFonts", "note: FcObjectSetBuild"}},
        // "size" shares its bytes with "pixelsize" here: found all the same.
        // The porting library answers every one of them.
        {QUELLDEX_CLIENT_REPORTS_FONT_INFO, 1, "porting library",
         {"finds no font: FcInit", "finds no font: charset", "may pick another face: FcFontSort", "note: size",
          "note: fontformat", "note: lang", "note: FcConfigSubstitute", "note: monospace", "note: slant"}},
        // Objects no font has, read back from its match.
        {QUELLDEX_CLIENT_READS_RENDERING_ADVICE, 0, "libquelldex",
         {"note: rgba", "note: dpi", "note: FcConfigSubstitute", "note: FcObjectSetBuild", "note: sans"}},
        // Its lookups are in the libraries it loads.
        {QUELLDEX_CLIENT_LOADS_FONT_LIBRARIES, 1, "libquelldex",
         {"finds no font: libquelldex_client_font_helper.so", "note: libquelldex_client_plain_helper.so"}},
    };
    ToolProfile profile;  // none is written: the findings say what the library would do
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Json report = checked(profile, c.file, c.status);
        EXPECT_EQ(report.at("verdict"), c.verdict);
        EXPECT_EQ(findingsOf(report), c.findings);
        EXPECT_EQ(report.at("profile"), nullptr);
    }
}

// "RANK: HEAD" for each finding, the head being its text before the first
// ": ": what the program does with which call.
std::vector<std::string> findingHeadsOf(const Json& report) {
    std::vector<std::string> heads;
    for (const Json& finding : report.at("findings")) {
        const std::string text = finding.at("text").get<std::string>();
        heads.push_back(finding.at("rank").get<std::string>() + ": " + text.substr(0, text.find(": ")));
    }
    return heads;
}

// A finding names the call that reads or adds an object, or asks for a
// family, only where the code hands the text to that call; where it cannot
// tell, it says only that the program names the object.
TEST(CheckClient, FindingsNameTheCallTheCodeHandsTheTextTo) {
    using Heads = std::vector<std::string>;
    struct Case {
        const char* file;
        Heads heads;
    };
    const std::string noStart = "note: never calls FcInit", noConfiguration =
        "note: FcConfigSubstitute returns FcTrue and changes nothing";
    const Case cases[] = {
        // The add call beside the reads takes only "family".
        {QUELLDEX_CLIENT_READS_BESIDE_ADDS,
         {"finds no font: reads \"postscriptname\" with FcPatternGetString",
          "may pick another face: reads \"fullname\" with FcPatternGetString", noStart, noConfiguration}},
        // "style" and "family" are only in FcPatternBuild's list.
        {QUELLDEX_CLIENT_BUILDS_A_REQUEST, {noStart, noConfiguration}},
        // "sans" and "serif" only go to strstr.
        {QUELLDEX_CLIENT_LOOKS_FOR_WORDS, {noStart}},
        // The names of a table go to a call through a pointer.
        {QUELLDEX_CLIENT_READS_NAMES_FROM_A_TABLE,
         {"may pick another face: names the object \"fullname\" in its code, but check-client cannot tell which "
          "call takes it",
          noStart}},
    };
    ToolProfile profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(findingHeadsOf(checked(profile, c.file, std::nullopt)), c.heads);
    }
}

// What the porting library does comes from its own table (the texts there
// may change; the report must follow them).
Json portingOf(const char* call) {
    const tool::PortingCall* row = tool::portingCall(call);
    return row ? Json{{"how", row->how}, {"text", row->text}} : Json(nullptr);
}

TEST(CheckClient, MissingFunctionsSayWhatThePortingLibraryDoes) {
    ASSERT_NE(tool::portingCall("FcInitLoadConfigAndFonts"), nullptr);
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_SKIPS_BITMAP_FONTS, 1);
    EXPECT_EQ(report.at("kind"), "shared library");
    Json missing = Json::array();
    for (const char* call : {"FcConfigDestroy", "FcConfigGetSysRoot", "FcInitLoadConfigAndFonts",
                             "FcPatternGetCharSet"})
        missing.push_back({{"function", call}, {"porting", portingOf(call)}});
    EXPECT_EQ(report.at("not_provided"), missing);
    // A call with no equivalent makes the verdict "needs source changes";
    // a finding the porting library mends does not (its served fonts report
    // their character sets).
    EXPECT_EQ(report.at("not_provided").at(1).at("porting"), nullptr);
    EXPECT_EQ(report.at("verdict_text"), "needs source changes: FcConfigGetSysRoot has no equivalent");
    // The start-up advice names the call the program starts with, and what
    // that call does in the porting library.
    const Json* startUp = findingAbout(report, "FcInitLoadConfigAndFonts");
    ASSERT_NE(startUp, nullptr);
    EXPECT_NE(startUp->at("text").get<std::string>().find("call FcInit() in its place"), std::string::npos);
    EXPECT_EQ(startUp->at("porting"),
              "FcInitLoadConfigAndFonts " + tool::portingCall("FcInitLoadConfigAndFonts")->text);

    // Every call provided there, and every finding mended: the porting
    // library is the verdict.
    ASSERT_NE(tool::portingCall("FcNameParse"), nullptr);
    const Json plugin = checked(profile, QUELLDEX_CLIENT_PARSES_NAMES, 1);
    EXPECT_EQ(plugin.at("not_provided"),
              Json::array({{{"function", "FcNameParse"}, {"porting", portingOf("FcNameParse")}}}));
    EXPECT_EQ(plugin.at("verdict_text"), "builds with the porting library (pkg-config quelldex-porting)");
}

// A program's font lookups may sit in a library it loads, which calls
// whatever implementation the process has: the libraries are found as the
// dynamic linker finds them (here through the program's own search path)
// and each one that calls the interface is named with its calls.
TEST(CheckClient, LoadedLibrariesCallingTheInterfaceAreNamed) {
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_LOADS_FONT_LIBRARIES, 1);
    EXPECT_EQ(report.at("provided"), Json::array());
    EXPECT_EQ(report.at("not_provided"), Json::array());
    const Json& libraries = report.at("libraries");
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries.at(0).at("name"), "libquelldex_client_font_helper.so");
    EXPECT_EQ(std::filesystem::canonical(libraries.at(0).at("path").get<std::string>()),
              std::filesystem::canonical(QUELLDEX_CLIENT_FONT_HELPER));
    EXPECT_EQ(libraries.at(0).at("needed_by"), QUELLDEX_CLIENT_LOADS_FONT_LIBRARIES);
    EXPECT_EQ(libraries.at(0).at("not_provided"), Json::array({"FcNameParse"}));
    EXPECT_EQ(libraries.at(0).at("provided"),
              Json::array({"FcFontMatch", "FcPatternDestroy", "FcPatternGetString"}));
    EXPECT_EQ(libraries.at(1).at("not_provided"), Json::array());
    const Json* helper = findingAbout(report, "libquelldex_client_font_helper.so");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->at("calls"), Json::array({"FcNameParse"}));
    EXPECT_EQ(helper->at("in_library"), true);
    EXPECT_EQ(report.at("verdict_text"),
              "nothing to change in the program itself; the library it loads that calls the interface beyond "
              "libquelldex must be ported too: libquelldex_client_font_helper.so");

    // The text says so in a line for each, under a head that says the
    // program calls nothing itself.
    const Columns wide(kUnwrapped);
    const ToolRun run = profile.run({"check-client", QUELLDEX_CLIENT_LOADS_FONT_LIBRARIES});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              std::string(QUELLDEX_CLIENT_LOADS_FONT_LIBRARIES) + " (executable): imports no interface function itself");
    EXPECT_NE(run.out.find("\n  finds no font: loads libquelldex_client_font_helper.so ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 function libquelldex does not provide (FcNameParse), which in one process with "
                           "libquelldex reaches another implementation"),
              std::string::npos)
        << run.out;

    // The helper itself is judged as any library is.
    const Json own = checked(profile, QUELLDEX_CLIENT_FONT_HELPER, 1);
    EXPECT_EQ(own.at("libraries"), Json::array());
}

TEST(CheckClient, TheTextSaysTheSameOneLineEach) {
    ToolProfile profile;
    const Columns wide(kUnwrapped);
    const ToolRun text = profile.run({"check-client", QUELLDEX_CLIENT_SKIPS_BITMAP_FONTS});
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = linesOf(text.out);
    ASSERT_EQ(lines.size(), 12u) << text.out;
    EXPECT_EQ(lines[0], std::string(QUELLDEX_CLIENT_SKIPS_BITMAP_FONTS) +
                            " (shared library): imports 12 interface functions, 4 not provided by libquelldex");
    const tool::PortingCall* destroy = tool::portingCall("FcConfigDestroy");
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(lines[1],
              "  not provided: FcConfigDestroy (porting library, " + destroy->how + ": " + destroy->text + ")");
    EXPECT_EQ(lines[2], "  not provided: FcConfigGetSysRoot (no equivalent in the porting library)");
    EXPECT_EQ(lines[5].rfind("  provided: FcFontList ", 0), 0u) << lines[5];
    const tool::PortingObject* scalable = tool::portingObject("scalable", "FcPatternGetBool");
    ASSERT_NE(scalable, nullptr);
    EXPECT_EQ(lines[6], "  finds no font: reads \"scalable\" with FcPatternGetBool: NoMatch on every font, so a "
                        "program that skips fonts without it finds none, or ends its loop on the last font: the "
                        "wrong file every time (with the porting library, \"scalable\" through FcPatternGetBool " +
                            scalable->text + ")");
    const tool::PortingObject* charset = tool::portingObject("charset", "FcPatternGetCharSet");
    ASSERT_NE(charset, nullptr);
    EXPECT_EQ(lines[8], "  finds no font: reads \"charset\" with FcPatternGetCharSet: no font reports one, so a "
                        "program that checks a font's characters before it uses it finds none that covers them "
                        "(with the porting library, \"charset\" through FcPatternGetCharSet " + charset->text + ")");
    EXPECT_EQ(lines[11], "  verdict: needs source changes: FcConfigGetSysRoot has no equivalent");

}

#ifdef QUELLDEX_CLIENTS_PORTED
// The clients built with the porting library, as a porter builds them:
// each is judged by what its own code still needs of it, never by the
// porting library's texts and imports (the static archive's are in the
// program's file), and the same built shared or static reads the same.
TEST(CheckClient, PortedProgramsReportOnlyWhatTheyStillNeed) {
    using Findings = std::vector<std::string>;
    struct Case {
        const char* file;
        const char* staticFile;  // the same client built with the static archive, or null
        int status;
        const char* verdict;
        Findings findings;
    };
    constexpr const char* kNothingMore = "needs nothing more: runs on the porting library as it is built";
    const Case cases[] = {
        // What it read through FcPatternGet, "file", is answered there.
        {QUELLDEX_CLIENT_PORTED_READS_FILE_THROUGH_GET, QUELLDEX_CLIENT_STATIC_READS_FILE_THROUGH_GET, 0,
         kNothingMore, {}},
        {QUELLDEX_CLIENT_PORTED_USES_THE_INTERFACE, QUELLDEX_CLIENT_STATIC_USES_THE_INTERFACE, 0, kNothingMore, {}},
        // Its start, its sort, its names, its generic family and its
        // substitution (which spells the generic family out) are all the
        // porting library's to answer.
        {QUELLDEX_CLIENT_PORTED_REPORTS_FONT_INFO, QUELLDEX_CLIENT_STATIC_REPORTS_FONT_INFO, 0, kNothingMore, {}},
        // What it reads back from its match is its request's there.
        {QUELLDEX_CLIENT_PORTED_READS_RENDERING_ADVICE, QUELLDEX_CLIENT_STATIC_READS_RENDERING_ADVICE, 0,
         kNothingMore, {"note: rgba", "note: dpi"}},
        // A call with no equivalent anywhere.
        {QUELLDEX_CLIENT_PORTED_SKIPS_BITMAP_FONTS, nullptr, 1,
         "needs source changes: FcConfigGetSysRoot has no equivalent", {}},
        // It declares its calls itself, so they bypass the porting library.
        {QUELLDEX_CLIENT_PORTED_PARSES_NAMES, nullptr, 1, "needs source changes: 1 finding finds no font",
         {"finds no font: FcConfigSubstitute"}},
    };
    ToolProfile profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Json report = checked(profile, c.file, c.status);
        EXPECT_EQ(report.at("verdict_text"), c.verdict);
        EXPECT_EQ(findingsOf(report), c.findings);
        for (const Json& missing : report.at("not_provided")) EXPECT_EQ(missing.at("porting"), nullptr);
        const Json& porting = report.at("porting_library");
        ASSERT_TRUE(porting.is_object()) << report;
        EXPECT_EQ(porting.at("link"), QUELLDEX_PORTING_SHARED ? "shared" : "static");
        if (QUELLDEX_PORTING_SHARED) {
            EXPECT_EQ(porting.at("library"), "libquelldex-porting.so.1");
            EXPECT_EQ(fs::canonical(porting.at("path").get<std::string>()), fs::canonical(QUELLDEX_PORTING_LIBRARY));
        }
        if (!c.staticFile) continue;
        const Json linked = checked(profile, c.staticFile, c.status);
        EXPECT_EQ(linked.at("porting_library"), (Json{{"link", "static"}, {"library", nullptr}, {"path", nullptr},
                                                      {"version", QUELLDEX_VERSION}, {"own_use_unread", nullptr}}));
        for (const char* field : {"provided", "not_provided", "findings", "verdict_text"})
            EXPECT_EQ(linked.at(field), report.at(field)) << field;
    }
    // The text names the library it loads.
    const Columns wide(kUnwrapped);
    const ToolRun run = profile.run({"check-client", QUELLDEX_CLIENT_PORTED_USES_THE_INTERFACE});
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], std::string(QUELLDEX_CLIENT_PORTED_USES_THE_INTERFACE) +
                            " (executable): imports 8 interface functions, 0 not provided by libquelldex or the "
                            "porting library");
    if (QUELLDEX_PORTING_SHARED) {
        EXPECT_EQ(lines[1].rfind("  built with the porting library: libquelldex-porting.so.1 (", 0), 0u) << lines[1];
    }
    EXPECT_EQ(lines.back(), std::string("  verdict: ") + kNothingMore);
}

// An object no font has ("rgba", "dpi"), put in the request and read back
// from the match: the library's match has none, the porting library's is
// the request's, and a listed font has none in either. What check-client
// says of each build is what the build gets when it runs (whether or not
// its walk of the code tells the call: the i386 code's it may not).
TEST(CheckClient, ObjectsNoFontHasAreSaidAsEachBuildAnswers) {
    ToolProfile profile;
    profile.ok({"register", profile.font("a.ttf", {"Alpha", "Regular"})});
    struct Case {
        const char* file;
        const char* output;
        const char* rgbaAnswer;  // how the finding about "rgba" ends
    };
    const char* const ported = "no served font has one: a match, as FcFontRenderPrepare, gives the request's, a "
                               "listed or sorted font NoMatch, so where the request has none, the program gets no "
                               "subpixel order";
    const Case cases[] = {
        {QUELLDEX_CLIENT_READS_RENDERING_ADVICE, "rgba -1, dpi -1; listed rgba -1\n",
         "NoMatch on every font, so the program gets no subpixel order"},
        {QUELLDEX_CLIENT_PORTED_READS_RENDERING_ADVICE, "rgba 1, dpi 96; listed rgba -1\n", ported},
        {QUELLDEX_CLIENT_STATIC_READS_RENDERING_ADVICE, "rgba 1, dpi 96; listed rgba -1\n", ported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = profile.pathOf("client.out");
        EXPECT_EQ(std::system((std::string(c.file) + " Alpha >" + out + " 2>/dev/null").c_str()), 0);
        std::ifstream in(out);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.output);
        const Json report = checked(profile, c.file, 0);
        const Json* rgba = findingAbout(report, "rgba");
        ASSERT_NE(rgba, nullptr);
        const std::string text = rgba->at("text").get<std::string>();
        const std::string answer = c.rgbaAnswer;
        EXPECT_TRUE(text.ends_with(": " + answer) || text.ends_with(", " + answer)) << text;
    }
}

// A ported program whose font lookups are in libraries built without the
// porting library: their calls of the library's own reach libquelldex past
// it, and each must be ported too, even one that calls nothing more.
TEST(CheckClient, APortedProgramNamesTheLibrariesStillToPort) {
    if (!QUELLDEX_PORTING_SHARED) GTEST_SKIP() << "the porting library is built static alone: no program needs it";
    ToolProfile profile;
    const Json report = checked(profile, QUELLDEX_CLIENT_PORTED_LOADS_FONT_LIBRARIES, 1);
    EXPECT_EQ(findingsOf(report), (std::vector<std::string>{"finds no font: libquelldex_client_font_helper.so",
                                                            "finds no font: libquelldex_client_plain_helper.so"}));
    EXPECT_EQ(report.at("verdict_text"),
              "runs on the porting library as it is built; the libraries it loads that call the interface without "
              "the porting library must be ported too: libquelldex_client_font_helper.so, "
              "libquelldex_client_plain_helper.so");
    EXPECT_EQ(report.at("libraries").size(), 2u);  // not the porting library itself, which calls libquelldex

    // A program built without it, whose process loads it for a ported
    // library: the other library must be ported too, and so must the
    // program where it calls the interface itself.
    const Json beside = checked(profile, QUELLDEX_CLIENT_LOADS_A_PORTED_LIBRARY, 1);
    EXPECT_EQ(beside.at("porting_library"), nullptr);
    EXPECT_EQ(findingsOf(beside), std::vector<std::string>{"finds no font: libquelldex_client_plain_helper.so"});
    EXPECT_EQ(beside.at("verdict_text"),
              "nothing to change in the program itself; the library it loads that calls the interface without the "
              "porting library must be ported too: libquelldex_client_plain_helper.so");
    const Json calling = checked(profile, QUELLDEX_CLIENT_CALLS_BESIDE_A_PORTED_LIBRARY, 1);
    const Json* mixed = findingAbout(calling, "libquelldex_client_ported_font_helper.so");
    ASSERT_NE(mixed, nullptr) << calling;
    EXPECT_EQ(mixed->at("rank"), "finds no font");
    EXPECT_EQ(mixed->at("in_library"), false);
    EXPECT_EQ(calling.at("verdict_text"), "builds with the porting library (pkg-config quelldex-porting)");
}

// The archive's mark is found where the linker lays printable bytes right
// before it (an i386 static link does), so that they run into it.
TEST(CheckClient, TheArchivesMarkIsFoundAfterOtherBytes) {
    ToolProfile profile;
    Bytes bytes = readFile(QUELLDEX_CLIENT_STATIC_USES_THE_INTERFACE);
    const std::string mark = std::string("quelldex-porting ") + QUELLDEX_VERSION;
    const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_NE(at, bytes.begin());
    *(at - 1) = 'x';
    const std::string file = profile.pathOf("stuck");
    writeFile(file, bytes);
    const Json report = checked(profile, file, 0);
    EXPECT_EQ(report.at("porting_library").at("version"), QUELLDEX_VERSION);
    EXPECT_EQ(report.at("provided"), checked(profile, QUELLDEX_CLIENT_STATIC_USES_THE_INTERFACE, 0).at("provided"));
}

// Stripped of its symbols, a program built with the static archive holds
// the archive's every object name and imports, and nothing tells its own
// from them: it says so, and reports none of them.
TEST(CheckClient, AStrippedStaticBuildSaysWhatItCannotRead) {
    if (std::string(QUELLDEX_OBJCOPY).empty()) GTEST_SKIP() << "no objcopy to strip a program with";
    ToolProfile profile;
    const std::string stripped = profile.pathOf("stripped");
    const std::string strip = std::string(QUELLDEX_OBJCOPY) + " --strip-all " +
                              QUELLDEX_CLIENT_STATIC_REPORTS_FONT_INFO + " " + stripped;
    ASSERT_EQ(std::system(strip.c_str()), 0) << strip;
    const Json report = checked(profile, stripped, 0);
    EXPECT_EQ(report.at("porting_library").at("own_use_unread"), "it has no symbol table");
    EXPECT_EQ(report.at("findings"), Json::array());
    EXPECT_EQ(report.at("provided"), Json::array());
    EXPECT_EQ(report.at("verdict_text"), "runs on the porting library as it is built; what it asks of it was not "
                                         "read: it has no symbol table (a build that keeps its symbols shows it)");
}

// The porting library's code calls libquelldex's routed calls alone: so
// in a program built with the static archive, an import of any other
// call is the program's own.
TEST(CheckClient, ThePortingLibraryCallsOnlyTheCallsItRoutes) {
    if (!QUELLDEX_PORTING_SHARED) GTEST_SKIP() << "no shared porting library to read";
    const tool::ElfFile library(QUELLDEX_PORTING_LIBRARY);
    const tool::ElfLinkage linkage = tool::readElfLinkage(library);
    EXPECT_FALSE(linkage.imports.empty());
    for (const std::string& name : linkage.imports) EXPECT_NE(tool::routedCall(name), nullptr) << name;
}
#endif

// A program that opens the interface's library by name and takes its calls
// with dlsym imports none: its texts name the library and the calls.
TEST(CheckClient, ProgramsLoadingTheInterfaceAreNamed) {
    ToolProfile profile;
    const Json plain = checked(profile, QUELLDEX_CLIENT_LOADS_THE_INTERFACE, 1);
    const Json calls = {"FcDefaultSubstitute", "FcFontMatch",      "FcInit",          "FcPatternAddString",
                        "FcPatternCreate",     "FcPatternDestroy", "FcPatternGetString"};
    EXPECT_EQ(plain.at("loader"), (Json{{"libraries", {"libfontconfig.so.1"}}, {"calls", calls},
                                        {"routed_names", Json::array()}}));
    EXPECT_EQ(plain.at("provided"), calls);
    EXPECT_EQ(plain.at("verdict"), "loader");
    EXPECT_EQ(findingsOf(plain), std::vector<std::string>{"finds no font: libfontconfig.so.1"});
    const std::string text = plain.at("findings").at(0).at("text");
    EXPECT_EQ(text.rfind("loads the interface itself: opens libfontconfig.so.1 with dlopen and takes 7 calls by "
                         "name (", 0), 0u) << text;
    EXPECT_NE(text.find("so it gets the library of that name, not Quelldex; point it at libquelldex.so.1, which "
                        "serves every one of them, or port its loader"), std::string::npos) << text;

    // One call is the wider interface's: no library serves them all under
    // these names.
    const Json wider = checked(profile, QUELLDEX_CLIENT_LOADS_THE_INTERFACE_WIDELY, 1);
    EXPECT_EQ(wider.at("verdict"), "loader");
    EXPECT_EQ(wider.at("not_provided"),
              Json::array({{{"function", "FcNameParse"}, {"porting", portingOf("FcNameParse")}}}));
    EXPECT_NE(wider.at("findings").at(0).at("text").get<std::string>().find(
                  "libquelldex.so.1 lacks FcNameParse, and the porting library serves them all, the library's own "
                  "under other names: port its loader: open libquelldex-porting.so.1"),
              std::string::npos)
        << wider;

    // Its loader ported: the porting library, the routed calls by their
    // definitions' names.
    const Json ported = checked(profile, QUELLDEX_CLIENT_LOADS_THE_PORTING_LIBRARY, 0);
    EXPECT_EQ(ported.at("verdict_text"), "needs nothing more: runs on the porting library as it is built");
    EXPECT_EQ(ported.at("findings"), Json::array());
    EXPECT_EQ(ported.at("loader").at("routed_names"), calls);
}

// For people at a terminal: the text wrapped at spaces to its width (80
// when the output is no terminal, as here, or COLUMNS), every line after an
// item's first indented deeper than an item starts, so that a finding's rank
// begins the line it is on; joined again, the lines are the unwrapped text.
TEST(CheckClient, TextIsWrappedToTheTerminalWidth) {
    ToolProfile profile;
    // A copy, so that the lines do not depend on where the build is.
    const std::string client = profile.pathOf("libskips_bitmap_fonts.so");
    std::filesystem::copy_file(QUELLDEX_CLIENT_SKIPS_BITMAP_FONTS, client);
    std::vector<std::string> unwrapped;
    {
        const Columns wide(kUnwrapped);
        unwrapped = linesOf(profile.run({"check-client", client}).out);
    }
    const std::pair<const char*, std::size_t> widths[] = {{nullptr, 80}, {"120", 120}, {"40", 40}};
    for (const auto& [columns, width] : widths) {
        SCOPED_TRACE(width);
        const Columns set(columns);
        const ToolRun run = profile.run({"check-client", client});
        std::vector<std::string> joined;
        bool past80 = false;
        for (const std::string& line : linesOf(run.out)) {
            const std::size_t start = line.find_first_not_of(' ');
            ASSERT_NE(start, std::string::npos) << run.out;
            if (line.size() > width) {
                EXPECT_EQ(line.find(' ', start), std::string::npos) << "past the width: " << line;
            }
            past80 = past80 || (line.size() > 80 && line.find(' ', start) != std::string::npos);
            if (start >= 4 && !joined.empty()) joined.back() += " " + line.substr(start);
            else joined.push_back(line);
        }
        EXPECT_EQ(joined, unwrapped);
        EXPECT_EQ(past80, width > 80) << run.out;
        EXPECT_EQ(joined.size(), 12u);
    }
}

// The findings are real: the same match read through FcPatternGet finds no
// file, through FcPatternGetString it does; and the start-up the client
// never makes leaves it without fonts.
TEST(CheckClient, WhatTheFindingsPredictIsWhatTheClientsGet) {
    ToolProfile profile;
    const std::string font = profile.font("a.ttf", {"Alpha", "Regular"});
    profile.ok({"register", font});
    const auto runClient = [&](const std::string& command) {
        ToolRun run;
        const std::string out = profile.pathOf("client.out");
        run.status = std::system((command + " >" + out + " 2>/dev/null").c_str());
        std::ifstream in(out);
        run.out.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    };
    EXPECT_EQ(runClient(std::string(QUELLDEX_CLIENT_USES_THE_INTERFACE) + " Alpha").out, font + "\n");
    const ToolRun throughGet = runClient(std::string(QUELLDEX_CLIENT_READS_FILE_THROUGH_GET) + " Alpha");
    EXPECT_NE(throughGet.status, 0);
    EXPECT_EQ(throughGet.out, "");
    EXPECT_EQ(runClient(QUELLDEX_CLIENT_BUILDS_FACE_TABLE).out, "ALPHA / ? (ALPHA), hint style 3\n");
    EXPECT_NE(runClient(std::string(QUELLDEX_CLIENT_ASKS_BY_POSTSCRIPT_NAME) + " Alpha-Regular").status, 0);
    EXPECT_EQ(runClient(QUELLDEX_CLIENT_REPORTS_FONT_INFO).out, "");  // never started: no font at all
}

TEST(CheckClient, RegisteredFontsAnswerFamiliesAndSlants) {
    ToolProfile profile;
    profile.ok({"register", profile.font("slanted.ttf", {"Slanted Sans", "Book"}),
                profile.font("slanted-oblique.ttf", {"Slanted Sans", "Oblique"}),
                profile.font("slanted-italic.ttf", {"Upright Serif", "Italic"}),
                profile.font("upright-oblique.ttf", {"Upright Serif", "Oblique"})});
    Json report = checked(profile, QUELLDEX_CLIENT_REPORTS_FONT_INFO, 1);
    EXPECT_EQ(report.at("profile"), profile.file());
    const Json* monospace = findingAbout(report, "monospace");
    ASSERT_NE(monospace, nullptr);
    EXPECT_EQ(monospace->at("rank"), "finds no font");
    EXPECT_EQ(monospace->at("about_fonts"), true);
    const Json* slant = findingAbout(report, "slant");
    ASSERT_NE(slant, nullptr);
    EXPECT_EQ(slant->at("rank"), "may pick another face");
    // A family with an Italic face is not named.
    EXPECT_EQ(slant->at("text"), "asks for a slant: Slanted Sans name their slanted faces Oblique, which a slant "
                                 "request never picks: the upright face comes");
    // Registering fonts mends what is about the fonts, not the verdict.
    const Json verdict = report.at("verdict_text");
    EXPECT_EQ(verdict, "builds with the porting library (pkg-config quelldex-porting)");

    const std::string times = profile.font("times.ttf", {"Times New Roman", "Regular"});
    profile.ok({"register", times});
    report = checked(profile, QUELLDEX_CLIENT_REPORTS_FONT_INFO, 1);
    monospace = findingAbout(report, "monospace");
    ASSERT_NE(monospace, nullptr);
    EXPECT_EQ(monospace->at("rank"), "note");
    EXPECT_EQ(monospace->at("text"), "asks for the family \"monospace\": gets " + times +
                                         ", of the family Times New Roman");
    EXPECT_EQ(report.at("verdict_text"), verdict);
}

// Porters often start from a 32-bit build; it reads the same, the texts
// the linker shared included.
TEST(CheckClient, ThirtyTwoBitClientsReadTheSame) {
    if (std::string(QUELLDEX_I686_CC).empty())
        GTEST_SKIP() << "i686-linux-gnu-gcc not found (Debian: gcc-i686-linux-gnu): no 32-bit client to check";
    ToolProfile profile;
    struct Case {
        const char* source;
        const char* native;
        const char* level = "-O2";
    };
    // With the calls that take each text told from the code as in 64-bit
    // code: passed on the stack, not in registers. At -Os the call through
    // a pointer is made from the argument's place, beside the GOT's
    // register: not through the GOT.
    for (const Case& c : {Case{"reads_file_through_get.c", QUELLDEX_CLIENT_READS_FILE_THROUGH_GET},
                          Case{"reports_font_info.c", QUELLDEX_CLIENT_REPORTS_FONT_INFO},
                          Case{"reads_beside_adds.c", QUELLDEX_CLIENT_READS_BESIDE_ADDS},
                          Case{"builds_a_request.c", QUELLDEX_CLIENT_BUILDS_A_REQUEST},
                          Case{"looks_for_words.c", QUELLDEX_CLIENT_LOOKS_FOR_WORDS},
                          Case{"reads_names_from_a_table.c", QUELLDEX_CLIENT_READS_NAMES_FROM_A_TABLE},
                          Case{"reads_names_from_a_table.c", QUELLDEX_CLIENT_READS_NAMES_FROM_A_TABLE, "-Os"}}) {
        SCOPED_TRACE(std::string(c.source) + " " + c.level);
        const std::string library = profile.pathOf("libclient32.so");
        const std::string compile = std::string(QUELLDEX_I686_CC) + " " + c.level + " -shared -fPIC -I" + QUELLDEX_HEADER_DIR +
                                    " " + QUELLDEX_CLIENT_SOURCE_DIR + "/" + c.source + " -o " + library;
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        Json report = checked(profile, library, std::nullopt);
        Json native = checked(profile, c.native, std::nullopt);
        EXPECT_EQ(report.at("kind"), "shared library");
        for (Json* each : {&report, &native}) {
            // A library, unlike a program, may leave the start to the
            // program that loads it: that finding and the verdict differ.
            Json& findings = each->at("findings");
            // The libraries each loads are those of its own word size.
            findings.erase(std::remove_if(findings.begin(), findings.end(),
                                          [](const Json& finding) {
                                              return finding.at("subject") == "FcInit" || finding.at("in_library");
                                          }),
                           findings.end());
            for (const char* field : {"file", "kind", "verdict", "verdict_text", "libraries"}) each->erase(field);
        }
        EXPECT_EQ(report, native);
    }
}

TEST(CheckClient, NonProgramsAreOneLineErrorsOthersChecked) {
    ToolProfile profile;
    const std::string text = profile.pathOf("notes.txt");
    std::ofstream(text) << "not a program\n";
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {text, "not an ELF file (an executable or shared library)"},
        {profile.pathOf("absent"), "No such file or directory"},
        {profile.folder(), "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        const ToolRun run = profile.run({"check-client", c.file, QUELLDEX_CLIENT_USES_THE_INTERFACE});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "quelldex: cannot check '" + c.file + "': " + c.reason + "\n");
        EXPECT_EQ(run.out.rfind(QUELLDEX_CLIENT_USES_THE_INTERFACE, 0), 0u) << run.out;  // still checked
    }
    const Json both = Json::parse(profile.ok({"check-client", "--json", QUELLDEX_CLIENT_USES_THE_INTERFACE,
                                              QUELLDEX_CLIENT_BUILDS_FACE_TABLE, "--profile", profile.file()}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].at("file"), QUELLDEX_CLIENT_BUILDS_FACE_TABLE);
    const ToolRun withError = profile.run({"check-client", "--json", text});
    const std::string error = "cannot check '" + text + "': not an ELF file (an executable or shared library)";
    EXPECT_EQ(Json::parse(withError.out), Json::array({{{"file", text}, {"error", error}}}));
}

// Damaged programs: each field the reader trusts, set to what no linker
// writes, then bytes of the headers changed at random. Each is refused in
// one line or read as it is; none crashes the tool or reads out of bounds
// (the sanitizer build runs this too).
TEST(CheckClient, DamagedProgramsAreRefusedInOneLine) {
    ToolProfile profile;
    const Bytes original = readFile(QUELLDEX_CLIENT_USES_THE_INTERFACE);
    ASSERT_GT(original.size(), 64u);
    // Where the fields are, in a 64-bit file and in a 32-bit one (the
    // clients of an i386 build).
    const bool wide = original[4] == 2;
    const unsigned word = wide ? 8 : 4, entry = wide ? 64 : 40;
    const std::size_t tableAt = wide ? 40 : 32, countAt = wide ? 60 : 48;
    const std::size_t offsetAt = wide ? 24 : 16, sizeAt = wide ? 32 : 20, linkAt = wide ? 40 : 24;
    const std::size_t entrySizeAt = wide ? 56 : 36;
    const auto field = [](const Bytes& bytes, std::size_t at, unsigned size) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        return value;
    };
    const auto put = [](Bytes& bytes, std::size_t at, unsigned size, std::uint64_t value) {
        for (unsigned i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    const std::size_t sections = field(original, tableAt, word), count = field(original, countAt, 2);
    std::size_t symbols = 0;  // the dynamic symbol table's entry
    for (std::size_t i = 0; i < count; ++i)
        if (field(original, sections + i * entry + 4, 4) == 11) symbols = sections + i * entry;
    ASSERT_NE(symbols, 0u);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;  // the error's end
    };
    const Case cases[] = {
        {"cut after its header", [](Bytes& b) { b.resize(64); }, "a table lies past the end of the file"},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }, "a table lies past the end of the file"},
        {"section table past the end", [&](Bytes& b) { put(b, tableAt, word, b.size() - 10); },
         "a table lies past the end of the file"},
        {"no section table", [&](Bytes& b) { put(b, tableAt, word, 0); }, "so its imports cannot be read"},
        {"too many sections", [&](Bytes& b) { put(b, countAt, 2, 0xfeff); }, "too many sections"},
        {"sections too large", [&](Bytes& b) {
             for (std::size_t i = 1; i < count; ++i) put(b, sections + i * entry + sizeAt, word, ~0ull >> 2);
         }, "a section lies past the end of the file"},
        {"symbol names nowhere", [&](Bytes& b) { put(b, symbols + linkAt, 4, 0xffff); },
         "damaged dynamic symbol table"},
        {"symbols of no size", [&](Bytes& b) { put(b, symbols + entrySizeAt, word, 0); },
         "damaged dynamic symbol table"},
        {"an unknown class", [](Bytes& b) { b[4] = 7; }, "unknown class or byte order"},
        // Every name runs to the end of its table: read whole, each would
        // take the table's size, and all of them its square.
        {"names without an end", [&](Bytes& b) {
             const std::size_t strings = sections + field(b, symbols + linkAt, 4) * entry;
             put(b, strings + offsetAt, word, b.size());
             put(b, strings + sizeAt, word, 1u << 16);
             b.insert(b.end(), 1u << 16, 'A');
         }, "damaged dynamic section: a name longer than a path"},
    };
    const std::string file = profile.pathOf("damaged");
    const auto write = [&](const Bytes& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = original;
        c.damage(bytes);
        write(bytes);
        const ToolRun run = profile.run({"check-client", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("quelldex: cannot check '" + file + "': ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }

    std::mt19937 random(19);
    for (int round = 0; round < 60; ++round) {
        Bytes bytes = original;
        for (int flips = 0; flips < 4; ++flips) {
            // Into the file header, or the section table.
            const std::size_t at = random() % 2 ? random() % 64 : sections + random() % (count * entry);
            bytes[at] = static_cast<unsigned char>(random());
        }
        write(bytes);
        const ToolRun run = profile.run({"check-client", file});
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "round " << round << ": the tool died";
        EXPECT_LE(linesOf(run.err).size(), 1u) << "round " << round << ": " << run.err;
    }
}

// A FIFO would block a plain open until some writer came.
TEST(CheckClient, AFifoIsRefusedWithoutWaitingForAWriter) {
    ToolProfile profile;
    const std::string fifo = profile.pathOf("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Started apart first, so that a tool that waits fails the test instead
    // of hanging it: it is given ten seconds.
    const pid_t child = startTool({"check-client", fifo});
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "check-client waited on the FIFO";
    const ToolRun run = profile.run({"check-client", fifo});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quelldex: cannot check '" + fifo + "': not a regular file\n");
}

// Names and texts from outside are shown escaped, one line each.
TEST(CheckClient, FileNamesAreShownEscaped) {
    ToolProfile profile;
    const std::string hostile = profile.pathOf("evil\x1b]0;pwned\x07\nclient");
    std::filesystem::copy_file(QUELLDEX_CLIENT_READS_FILE_THROUGH_GET, hostile);
    const std::string shown = profile.pathOf("evil\\x1b]0;pwned\\x07\\nclient");
    const Columns wide(kUnwrapped);
    const ToolRun run = profile.run({"check-client", hostile});
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind(shown + " (executable): ", 0), 0u) << lines[0];
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(lines.size(), 4u) << run.out;

    const ToolRun missing = profile.run({"check-client", hostile + ".absent"});
    EXPECT_EQ(missing.err, "quelldex: cannot check '" + shown + ".absent': No such file or directory\n");
    // JSON keeps the bytes.
    EXPECT_EQ(Json::parse(profile.run({"check-client", "--json", hostile}).out).at(0).at("file"), hostile);
}

// A program rewritten in place while check-client reads it: the reader
// meets a shorter file, or bytes that no longer hold together, and says
// so in one line; it never dies of a signal, as a reader that maps the
// file would when the file is cut under the mapping.
TEST(CheckClient, AProgramRewrittenWhileItIsReadGivesNoSignal) {
    if (std::string(QUELLDEX_OBJCOPY).empty()) GTEST_SKIP() << "no objcopy to make a large program with";
    ToolProfile profile;
    // A large program: a client with 32 MiB more of read-only text.
    const std::string blob = profile.pathOf("blob"), program = profile.pathOf("large-client");
    {
        std::ofstream out(blob, std::ios::binary);
        const std::string line = std::string("a line of read-only text, for family style size") + '\0';
        for (std::size_t written = 0; written < (32u << 20); written += line.size()) out << line;
    }
    const std::string make = std::string(QUELLDEX_OBJCOPY) + " --add-section .rodata.large=" + blob +
                             " --set-section-flags .rodata.large=alloc,readonly,data " +
                             QUELLDEX_CLIENT_USES_THE_INTERFACE + " " + program + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const Bytes content = readFile(program);
    ASSERT_GT(content.size(), 32u << 20);
    EXPECT_EQ(profile.run({"check-client", program}).status, 0);  // whole, it is read as the small one

    std::atomic<bool> reading{true};
    std::thread rewriter([&] {
        // Cut to nothing and written back in pieces, the same inode
        // throughout, then left whole for a while: a reader that starts on
        // the whole file meets the cut part of the way through.
        while (reading) {
            const int fd = open(program.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0) break;
            for (std::size_t at = 0; at < content.size(); at += 1u << 20) {
                const std::size_t count = std::min<std::size_t>(1u << 20, content.size() - at);
                if (write(fd, content.data() + at, count) != static_cast<ssize_t>(count)) break;
            }
            close(fd);
            usleep(20000);
        }
    });
    for (int round = 0; round < 20; ++round) {
        const ToolRun run = profile.run({"check-client", program});
        EXPECT_TRUE(run.status == 0 || run.status == 1) << "round " << round << ": the tool died";
        EXPECT_LE(linesOf(run.err).size(), 1u) << run.err;
        if (!run.err.empty()) {
            EXPECT_EQ(run.err.rfind("quelldex: cannot check '" + program + "': ", 0), 0u) << run.err;
        }
    }
    reading = false;
    rewriter.join();
}

}  // namespace
}  // namespace quelldex::testing
