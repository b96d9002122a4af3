// The tool's command line: usage errors, help, version, --profile, and a
// profile file that is not ours.
#include "tool_runner.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace quelldex::testing {
namespace {

TEST(Usage, ErrorsAreStatusTwoAndOneLineThatNamesTheProblem) {
    ToolProfile profile;
    const std::string font = profile.font("a.ttf", {"A", "Regular"});
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the message must mention
    };
    const Case cases[] = {
        {{}, "subcommand"},
        {{"frob"}, "'frob'"},
        {{"match"}, "PATTERN"},
        {{"match", "A:heavy"}, "'heavy'"},
        {{"match", "A:size=12"}, "'size'"},
        {{"match", "A:style=Bold"}, "'style'"},
        {{"match", "A:weight=fat"}, "'fat'"},
        {{"match", "A:slant=12x"}, "'12x'"},
        {{"match", "A:pixelsize=big"}, "'big'"},
        {{"match", "A::bold"}, "empty"},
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
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.out, "") << shown;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << shown << ": " << result.err;
        EXPECT_EQ(result.err.rfind("quelldex: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << shown << ": " << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(profile.file()));  // nothing was written
}

TEST(Usage, HelpForTheToolAndEachCommand) {
    ToolProfile profile;
    for (const char* command :
         {"", "register", "unregister", "compact", "fonts", "match", "list", "cache", "check-client"}) {
        std::vector<std::string> args;
        if (*command) args.push_back(command);
        args.push_back("--help");
        const ToolRun result = profile.run(args);
        EXPECT_EQ(result.status, 0) << command;
        const std::string usage = *command ? std::string("Usage: quelldex ") + command : "Usage: quelldex";
        EXPECT_NE(result.out.find(usage), std::string::npos) << result.out;
    }
    const ToolRun version = profile.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quelldex ") + QUELLDEX_VERSION + "\n");
}

TEST(Usage, ProfileOptionRulesOverTheEnvironment) {
    ToolProfile profile;  // QUELLDEX_PROFILE names profile.file()
    const std::string font = profile.font("a.ttf", {"A", "Regular"});
    const std::string other = profile.pathOf("other.sqlite");
    EXPECT_EQ(profile.run({"--profile", other, "register", font}).status, 0);
    EXPECT_EQ(profile.run({"list", "--profile", other}).out, font + "  A  REGULAR\n");  // and the library's
    EXPECT_EQ(profile.run({"list"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(profile.file()));
}

// Files at the profile's place that are not profiles: each must be left
// exactly as it was, whatever the command.
void writeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(Usage, AForeignProfileFileIsRefusedAndLeftByteIdentical) {
    const std::pair<const char*, void (*)(const std::string&)> contents[] = {
        {"garbage", [](const std::string& path) { writeFile(path, Bytes(3000, 0x5a)); }},
        {"empty file", [](const std::string& path) { writeFile(path, {}); }},
        {"another program's database", writeForeignDatabase},
    };
    for (const auto& [what, make] : contents) {
        SCOPED_TRACE(what);
        ToolProfile profile;
        const std::string font = profile.font("a.ttf", {"A", "Regular"});
        make(profile.file());
        const Bytes before = readFile(profile.file());
        const std::vector<std::string> commands[] = {
            {"register", font}, {"unregister", "A Regular"}, {"fonts"}, {"match", "A"}, {"list"},
            {"cache"},          {"cache", "--clear"},
        };
        for (const auto& command : commands) {
            const ToolRun result = profile.run(command);
            EXPECT_EQ(result.status, 1) << command[0];
            EXPECT_EQ(result.err, "quelldex: '" + profile.file() + "' is not a Quelldex profile; it is left unchanged\n");
            EXPECT_EQ(readFile(profile.file()), before) << command[0];
        }
        const auto entries = std::distance(std::filesystem::directory_iterator(profile.folder()), {});
        EXPECT_EQ(entries, 2) << "no journal or draft left beside it";  // the profile and the fonts folder
    }
}

}  // namespace
}  // namespace quelldex::testing
