// The tool's command line: usage errors, help, version, --profile, and a
// profile file that is not ours.
#include "tool_runner.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

namespace quelldex::testing {
namespace {

// Runs the tool through ToolProfile with different arguments and checks the exit status, standard
// output and standard error of each run. Status 2 stands for a command line that is wrong in
// itself, 1 for a sound request that found nothing or could not be served, and 0 for success. Most
// tests walk a table of cases over one profile, so what an earlier run left behind is there for
// the later ones. Tests that need registered fonts register them first, and several end by looking
// at the profile's file or folder to show that the runs changed nothing there.
TEST(Usage, ErrorsAreStatusTwoAndOneLineThatNamesTheProblem) {
    ToolProfile profile;
    // A font that really exists, so that the register cases below are turned down for their
    // options or number of arguments and not for a missing file.
    const std::string font = profile.font("a.ttf", {"A", "Regular"});
    struct Case {
        std::vector<std::string> args;
        // Searched for as a plain substring, so the quotes in an entry such as "'frob'" have to
        // appear in the message too.
        const char* named;  // what the message must mention
    };
    // The first case has no arguments at all. Pattern cases come under both match and list, since
    // the message has to open with the command that was given.
    const Case cases[] = {
        {{}, "command"},
        {{"frob"}, "'frob'"},
        {{"match"}, "PATTERN"},
        {{"match", "A:heavyish"}, "':heavyish'"},
        {{"match", "A:sise=12"}, "'sise'"},
        {{"match", "A:style"}, "':style'"},
        {{"match", "A:weight=fat"}, "'weight=fat'"},
        {{"match", "A:slant=12x"}, "'slant=12x'"},
        {{"match", "A:pixelsize=big"}, "'pixelsize=big'"},
        // Sizes are lengths: above 0, and numbers.
        {{"match", "A--12"}, "'--12' in the pattern is no size (a number above 0)"},
        {{"match", "A-nan"}, "'-nan'"},
        {{"match", "A:pixelsize=0"}, "'pixelsize=0'"},
        {{"list", "A:size=-1"}, "'size=-1'"},
        {{"match", "A-12:dpi=inf"}, "'dpi=inf'"},
        {{"match", ":"}, "empty"},
        {{"list", "A:wibble=1"}, "'wibble'"},
        {{"list", "--format", "%{path}", "A"}, "%{path}"},
        {{"register"}, "PATH"},
        {{"register", "--key", "K", profile.fontsFolder()}, "--key"},
        {{"register", "--key", "K", font, font}, "--key"},
        {{"register", "--json", font}, "--json"},
        {{"unregister"}, "KEY"},
        {{"fonts", "extra"}, "extra"},
        {{"cache", "--all"}, "--all"},
    };
    for (const Case& c : cases) {
        const ToolRun result = profile.run(c.args);
        // Printed with each failure, because the cases share one loop and the line number alone
        // would not tell which arguments failed.
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << shown << ": " << result.err;
        // "quelldex: ..." for the tool, "quelldex COMMAND: ..." for a command,
        // and where to read more.
        const std::string name = c.args.empty() || c.args[0] == "frob" ? "quelldex" : "quelldex " + c.args[0];
        // rfind with position 0 can match only at the very start, so this tests a prefix. For
        // {"match", "A:style"} the message has to begin with "quelldex match: " and end with ";
        // see quelldex match --help" and a newline.
        EXPECT_EQ(result.err.rfind(name + ": ", 0), 0u) << result.err;
        EXPECT_TRUE(result.err.ends_with("; see " + name + " --help\n")) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << shown << ": " << result.err;
    }
    // All the cases ran on this one profile, the register cases included, so a single one that
    // created the file would show here.
    EXPECT_FALSE(std::filesystem::exists(profile.file()));  // nothing was written
}

// What the tool says, word for word: usage errors in one line with the
// option or command most likely meant, a pattern that asks for nothing, a
// generic family name that no font answers and why, a compact that has
// nothing to change.
TEST(Usage, MessagesInTheToolsOwnWords) {
    ToolProfile profile;
    // Only the first element spells out std::pair: it fixes the list's element type as a pair of
    // const char*, and the braced ones convert to it. The families are chosen so that none
    // contains COURIER, HELVETICA or TIMES NEW ROMAN, which makes the fallbacks fail below, while
    // each generic name still has a close relative to be named: ALPHA MONO, ALPHA SANS or BETA
    // SERIF.
    for (const auto& [file, family] : {std::pair{"as.ttf", "Alpha Sans"}, {"am.ttf", "Alpha Mono"},
                                       {"bs.ttf", "Beta Serif"}})
        profile.ok({"register", profile.font(file, {family, "Regular"})});
    // The ending of the match usage errors. Cases for other commands write theirs out, since the
    // ending names the command.
    const std::string helpers = "; see quelldex match --help\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exactly
        std::string out;  // exactly
    };
    // Status 2 goes with a command line or pattern that cannot be read, 1 with a readable pattern
    // that no font answers. In sans-serif the '-' starts the sizes, so the family is "sans" and
    // "serif" is dropped as no number, which gives one note for the size and another for the
    // generic name. The compact case counts on the three registrations made above, so a case that
    // adds or removes a font would change its "serves 3".
    const Case cases[] = {
        {{"match", "--jsn", "A"}, 2, "quelldex match: unknown option '--jsn' (did you mean --json?)" + helpers, ""},
        {{"match", "--verbos", "A"}, 2,
         "quelldex match: unknown option '--verbos' (did you mean --verbose?)" + helpers, ""},
        {{"list", "--formt", "x"}, 2,
         "quelldex list: unknown option '--formt' (did you mean --format?); see quelldex list --help\n", ""},
        {{"fonts", "--porfile", "x"}, 2,
         "quelldex fonts: unknown option '--porfile' (did you mean --profile?); see quelldex fonts --help\n", ""},
        {{"lsit"}, 2, "quelldex: unknown command 'lsit' (did you mean list?); see quelldex --help\n", ""},
        {{"--fonts"}, 2, "quelldex: unknown option '--fonts' (did you mean fonts?); see quelldex --help\n", ""},
        {{"frobnicate"}, 2, "quelldex: unknown command 'frobnicate'; see quelldex --help\n", ""},
        {{"match", "Alpha", "Sans"}, 2,
         "quelldex match: unexpected argument 'Sans' (a pattern with spaces in it is one argument: quote it)" + helpers,
         ""},
        {{"register", "--key"}, 2,
         "quelldex register: option '--key' needs a value; see quelldex register --help\n", ""},
        {{"cache", "--clear", "--prune"}, 2,
         "quelldex cache: --clear and --prune cannot be given together; see quelldex cache --help\n", ""},
        {{"match", ""}, 2,
         "quelldex match: the pattern is empty: give a family, a style such as :bold, or both" + helpers, ""},
        {{"match", "Alpha Sans:bolt"}, 2,
         "quelldex match: ':bolt' in the pattern is no style word or named constant (did you mean :bold?)" + helpers,
         ""},
        {{"match", "Alpha Sans:slant=italc"}, 2,
         "quelldex match: 'slant=italc' in the pattern is no slant value (did you mean slant=italic?)" + helpers, ""},
        {{"match", "Alpha Sans:wieght=bold"}, 2,
         "quelldex match: 'wieght' in the pattern is no property (did you mean weight?)" + helpers, ""},
        {{"match", "--format", "%{fmaily}", "A"}, 2,
         "quelldex match: the format's %{fmaily} is no field (did you mean %{family}?)" + helpers, ""},
        {{"match", "--plain", "Nowhere"}, 1,
         "quelldex: no registered font matches 'Nowhere': no registered font's family is \"Nowhere\", and none "
         "contains TIMES NEW ROMAN, the library's fallback for it\n",
         ""},
        {{"match", "--plain", "monospace"}, 1,
         "quelldex: no registered font matches 'monospace': no registered font's family is \"monospace\", and none "
         "contains COURIER, the library's fallback for it\n"
         "quelldex: note: \"monospace\" names monospaced fonts: asked with spacing mono (:mono), as a program built "
         "with the porting library asks for it\n"
         "quelldex: note: \"monospace\" is a generic name, and the library is configured with none: it falls back by "
         "name, to COURIER for spacing mono (:mono), to HELVETICA for a family with SANS or SWISS in it, else to "
         "TIMES NEW ROMAN, and none of these is registered; registered families that come closest: ALPHA MONO\n",
         ""},
        {{"match", "--plain", "sans-serif"}, 1,
         "quelldex: no registered font matches 'sans-serif': no registered font's family is \"sans\", and none "
         "contains HELVETICA, the library's fallback for it\n"
         "quelldex: note: size \"serif\" is no number, and left out: a '-' starts the point sizes, so the family is "
         "\"sans\" (write \"sans\\-serif\" for a family with a '-')\n"
         "quelldex: note: \"sans\" is a generic name, and the library is configured with none: it falls back by "
         "name, to COURIER for spacing mono (:mono), to HELVETICA for a family with SANS or SWISS in it, else to "
         "TIMES NEW ROMAN, and none of these is registered; registered families that come closest: ALPHA SANS\n",
         ""},
        {{"match", "--plain", "serif:bold"}, 1,
         "quelldex: no registered font matches 'serif:bold': no registered font's family is \"serif\", and none "
         "contains TIMES NEW ROMAN, the library's fallback for it\n"
         "quelldex: note: \"serif\" is a generic name, and the library is configured with none: it falls back by "
         "name, to COURIER for spacing mono (:mono), to HELVETICA for a family with SANS or SWISS in it, else to "
         "TIMES NEW ROMAN, and none of these is registered; registered families that come closest: BETA SERIF\n",
         ""},
        {{"compact"}, 0, "", "nothing changed: every registration has its compact key already; the library serves 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ToolRun result = profile.run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
    }
}

// --help, and help as most tools have it: `help` and `help COMMAND` say the
// same. The help speaks the user's words: the profile's inner names are for
// the manual page's FILES.
TEST(Usage, HelpForTheToolAndEachCommand) {
    ToolProfile profile;
    // The empty string stands for the tool itself, with no command.
    for (const char* command :
         {"", "register", "unregister", "compact", "fonts", "match", "list", "cache", "check-client", "help"}) {
        std::vector<std::string> args;
        // Tests the first character, so "" gives just --help and "match" gives match --help.
        if (*command) args.push_back(command);
        args.push_back("--help");
        const ToolRun result = profile.run(args);
        EXPECT_EQ(result.status, 0) << command;
        const std::string usage = *command ? std::string("Usage: quelldex ") + command : "Usage: quelldex";
        EXPECT_NE(result.out.find(usage), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("PM_Fonts"), std::string::npos) << result.out;
        // The same question asked the other way round: help match for match --help, and help alone
        // for --help. For the help command itself this becomes help help.
        std::vector<std::string> help{"help"};
        if (*command) help.push_back(command);
        const ToolRun asked = profile.run(help);
        EXPECT_EQ(asked.status, 0) << command;
        EXPECT_EQ(asked.out, result.out) << command;
    }
    // A misspelt command after help is a usage error of help, not of the tool, so the message
    // opens with "quelldex help" and nothing goes to standard output.
    const ToolRun unknown = profile.run({"help", "regster"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "quelldex help: unknown command 'regster' (did you mean register?); see quelldex help --help\n");
    EXPECT_EQ(unknown.out, "");
    const ToolRun version = profile.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quelldex ") + QUELLDEX_VERSION + "\n");
}

TEST(Usage, ProfileOptionRulesOverTheEnvironment) {
    ToolProfile profile;  // QUELLDEX_PROFILE names profile.file()
    const std::string font = profile.font("a.ttf", {"A", "Regular"});
    const std::string other = profile.pathOf("other.sqlite");
    // The option stands before the command here and after it in the next run; both places have to
    // work.
    EXPECT_EQ(profile.run({"--profile", other, "register", font}).status, 0);
    EXPECT_EQ(profile.run({"list", "--profile", other}).out, "A  A / Regular  " + font + "\n");  // and the library's
    // Without the option the environment's profile counts again. The font went into the other one,
    // so nothing is listed and the status is 1.
    EXPECT_EQ(profile.run({"list"}).status, 1);
    // Neither the register sent elsewhere nor the list that found nothing may create the
    // environment's profile.
    EXPECT_FALSE(std::filesystem::exists(profile.file()));
}

#if defined(QUELLDEX_STAND_IN_FAILING) && defined(QUELLDEX_STAND_IN_LACKING)
// Another libquelldex.so.1 first on LD_LIBRARY_PATH: one whose FcInit fails
// is named by its path, and one that lacks a function the tool calls stops
// it before it does anything (it is bound at load), not mid-command.
TEST(Usage, AnotherLibraryFirstOnTheLibraryPath) {
    ToolProfile profile;
    const std::string font = profile.font("a.ttf", {"A", "Regular"});
    // Registered before the library path is touched, so the profile is written with the usual
    // library.
    profile.ok({"register", font});
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    // Copied because setenv may invalidate the pointer from getenv. After this, saved only tells
    // whether the variable was set at all, which keeps unset apart from set but empty.
    const std::string before = saved ? saved : "";
    const auto run = [&](const char* folder, const std::vector<std::string>& args) {
        setenv("LD_LIBRARY_PATH", folder, 1);
        const ToolRun result = profile.run(args);
        if (saved) setenv("LD_LIBRARY_PATH", before.c_str(), 1);
        else unsetenv("LD_LIBRARY_PATH");
        return result;
    };

    const std::string failing = std::string(QUELLDEX_STAND_IN_FAILING) + "/libquelldex.so.1";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"match", "A"}}) {
        const ToolRun result = run(QUELLDEX_STAND_IN_FAILING, args);
        // Status 1 and not 2: the arguments are fine, the library is what failed.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quelldex: the library " + failing +
                                  " (found through LD_LIBRARY_PATH) could not start: FreeType could not start, or "
                                  "memory ran out\n");
    }

    // `fonts` calls no function that is missing, and would run to its end.
    const ToolRun lacking = run(QUELLDEX_STAND_IN_LACKING, {"fonts"});
    // The dynamic loader ends the process here, not the tool, so only a status other than 0 is
    // asked for. The empty output shows that the command never began.
    EXPECT_NE(lacking.status, 0);
    EXPECT_EQ(lacking.out, "");
    EXPECT_NE(lacking.err.find("FcFontMatch"), std::string::npos) << lacking.err;
    // The same command with the usual library still lists the font, so the failed runs left the
    // profile as it was.
    EXPECT_EQ(profile.ok({"fonts"}), "A  A / Regular  " + font + "\n");
}
#endif

// Files at the profile's place that are not profiles: each must be left
// exactly as it was, whatever the command.
void writeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from the function on failure, which is allowed only where the return type
    // is void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the caller reads the bytes to compare, so no open connection holds the file
    // while the tool runs.
    sqlite3_close(db);
}

TEST(Usage, AForeignProfileFileIsRefusedAndLeftByteIdentical) {
    // Three ways to be foreign: bytes that are no database, a file of length 0, and a sound SQLite
    // database with someone else's table. The lambdas capture nothing, so they convert to the same
    // function pointer type as writeForeignDatabase.
    const std::pair<const char*, void (*)(const std::string&)> contents[] = {
        {"garbage", [](const std::string& path) { writeFile(path, Bytes(3000, 0x5a)); }},
        {"empty file", [](const std::string& path) { writeFile(path, {}); }},
        {"another program's database", writeForeignDatabase},
    };
    for (const auto& [what, make] : contents) {
        SCOPED_TRACE(what);
        // A new profile for each kind of content, so the count of folder entries at the end
        // concerns this content alone.
        ToolProfile profile;
        const std::string font = profile.font("a.ttf", {"A", "Regular"});
        make(profile.file());
        // Taken after the foreign file is made and before the first command; every later
        // comparison is against these bytes.
        const Bytes before = readFile(profile.file());
        // Commands that only read are here beside those that write, since opening a database can
        // already change an empty file or leave another file next to it.
        const std::vector<std::string> commands[] = {
            {"register", font}, {"unregister", "A Regular"}, {"fonts"}, {"match", "A"}, {"list"},
            {"cache"},          {"cache", "--clear"},
        };
        for (const auto& command : commands) {
            const ToolRun result = profile.run(command);
            EXPECT_EQ(result.status, 1) << command[0];
            EXPECT_EQ(result.err, "quelldex: '" + profile.file() + "' is not a Quelldex profile; it is left unchanged\n");
            // Compared after each command and not once at the end, so a failure names the command
            // that altered the file.
            EXPECT_EQ(readFile(profile.file()), before) << command[0];
        }
        // The {} becomes a default-constructed directory_iterator, which is the end iterator, so
        // the distance is the number of entries in the folder.
        const auto entries = std::distance(std::filesystem::directory_iterator(profile.folder()), {});
        EXPECT_EQ(entries, 2) << "no journal or draft left beside it";  // the profile and the fonts folder
    }
}

}  // namespace
}  // namespace quelldex::testing
