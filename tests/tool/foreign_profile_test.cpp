// Profiles that other tools made: a table of another form than the
// library's, read and never written; keys stored as data rather than text,
// which the library lists and cannot look up.
#include "tool_runner.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;

void execute(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A registration whose key another tool stored as data.
void registerUnderDataKey(const TestProfile& profile, const std::string& key, const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_open(profile.file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO profile VALUES('PM_Fonts', ?1, ?2)", -1, &insert, nullptr), SQLITE_OK);
    sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Another tool's table compares keys without regard to case: writing
// compact key "A" would replace its registration "a". Such a table is read
// (with a warning) and never written, and every refusal says why.
TEST(ForeignProfile, ATableOfAnotherFormIsReadAndNeverWritten) {
    ToolProfile profile;
    const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
    execute(profile.file(),
            "CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, value BLOB NOT NULL, "
            "PRIMARY KEY (app, key)); INSERT INTO profile VALUES('PM_Fonts', 'a', '" + a + "')");
    const Bytes before = readFile(profile.file());
    const std::string why = "its table is another tool's, of another form than Quelldex's (the column 'key' "
                            "compares with collation NOCASE): it is read, never written";
    const std::string two = profile.font("two.ttf", {"Two", "Regular"});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"register", two}, {"unregister", "a"}, {"compact"}, {"cache", "--prune"}, {"cache", "--clear"}}) {
        const ToolRun run = profile.run(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err, "quelldex: cannot write the profile '" + profile.file() + "': " + why + "\n");
    }
    EXPECT_EQ(readFile(profile.file()), before) << "the other tool's registration 'a' is never replaced";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"fonts"}, {"list"}, {"match", "Alpha"}}) {
        const ToolRun run = profile.run(args);
        EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
        EXPECT_NE(run.out.find(a), std::string::npos) << args[0] << ": " << run.out;
        EXPECT_EQ(run.err, "quelldex: warning: the profile '" + profile.file() + "': " + why + "\n");
    }
    EXPECT_EQ(readFile(profile.file()), before);
}

// Keys stored as data take room in the key list, yet no lookup names them:
// fonts says they are not served, as the library serves them; unregister
// removes one by its bytes; compact gives them text keys, and then they are
// served.
TEST(ForeignProfile, DataKeysAreShownAsTheLibraryServesThem) {
    ToolProfile profile;
    const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
    const std::string b = profile.font("b.ttf", {"Beta", "Regular"});
    const std::string c = profile.font("c.ttf", {"Gamma", "Regular"});
    profile.registerFont("A", a);
    registerUnderDataKey(profile, "B", b);
    registerUnderDataKey(profile, "Caf\xC3\xA9", c);
    profile.registerFont("Long", "/" + std::string(300, 'x') + ".ttf");  // longer than a start-up reads

    const auto servedByFonts = [&] {
        std::set<std::string> served;
        for (const Json& font : Json::parse(profile.ok({"fonts", "--json"})))
            if (font.at("served") == true) served.insert(font.at("path").get<std::string>());
        return served;
    };
    const auto servedByList = [&] {
        std::set<std::string> served;
        for (const Json& font : Json::parse(profile.ok({"list", "--json"}))) served.insert(font.at("file"));
        return served;
    };
    EXPECT_EQ(servedByFonts(), std::set<std::string>{a});
    EXPECT_EQ(servedByList(), std::set<std::string>{a});
    const Json fonts = Json::parse(profile.ok({"fonts", "--json"}));
    ASSERT_EQ(fonts.size(), 4u);
    EXPECT_EQ(fonts[1].at("path"), b);
    EXPECT_EQ(fonts[1].at("family"), "Beta");
    const std::string shown = profile.ok({"fonts"});
    EXPECT_NE(shown.find("(not served: its key is stored as data, which the library cannot look up)"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("(not served: its path is longer than the library reads)"), std::string::npos) << shown;

    EXPECT_EQ(profile.ok({"unregister", "B"}), "unregistered 'B'\n");
    EXPECT_EQ(profile.ok({"compact"}), "gave 3 registrations compact keys; the library served 1 before and serves 2 now\n");
    EXPECT_EQ(profile.keys(kFontsApp), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(servedByFonts(), (std::set<std::string>{a, c}));
    EXPECT_EQ(servedByList(), (std::set<std::string>{a, c}));
}

}  // namespace
}  // namespace quelldex::testing
