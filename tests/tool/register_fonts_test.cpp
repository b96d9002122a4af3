// quelldex register on whole folders as a real system has them: compact
// keys, one face once, quiet walks, one transaction, the cache records
// written at registration, the key list's capacity, and compact.
#include "tool_runner.hpp"

#include "catalogue/font_record.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

std::string text(const std::optional<Bytes>& value) {
    return value ? std::string(value->begin(), value->end()) : "(none)";
}

// The registrations as (key, path) pairs, in enumeration order.
std::vector<std::pair<std::string, std::string>> registrationsOf(const TestProfile& profile) {
    std::vector<std::pair<std::string, std::string>> result;
    for (const std::string& key : profile.keys(kFontsApp)) result.emplace_back(key, text(profile.value(kFontsApp, key)));
    return result;
}

// Rewrites a font with other names of the same length, keeping its size and
// modification time: only a font that is not read again keeps its old names.
void renameKeepingStatus(const std::string& path, const FontNames& names) {
    const long long time = modificationTime(path);
    const Bytes bytes = makeTrueType(names);
    ASSERT_EQ(bytes.size(), fs::file_size(path));
    writeFile(path, bytes);
    setModificationTime(path, time);
}

int waitFor(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegisterFonts, CompactKeysAreShortestFreeInWalkOrder) {
    ToolProfile profile;
    const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
    const std::string b = profile.font("b.ttf", {"Beta", "Regular"});
    const std::string c = profile.font("sub/c.ttf", {"Gamma", "Regular"});
    EXPECT_EQ(profile.ok({"register", profile.fontsFolder()}),
              "registered 3 fonts; the library serves all 3\n");
    EXPECT_EQ(registrationsOf(profile),
              (std::vector<std::pair<std::string, std::string>>{{"A", a}, {"B", b}, {"C", c}}));

    // A freed key is given again, at the end of the order; a key taken by
    // hand is passed over.
    profile.ok({"unregister", "B"});
    profile.registerFont("D", "/elsewhere/by-hand.ttf");
    const std::string d = profile.font("d.ttf", {"Delta", "Regular"});
    const std::string e = profile.font("e.ttf", {"Epsilon", "Regular"});
    EXPECT_EQ(profile.ok({"register", d, e}), "registered 'B': " + d + "\nregistered 'E': " + e +
                                                  "\nregistered 2 fonts; the library serves all 2\n");
    EXPECT_EQ(profile.keys(kFontsApp), (Keys{"A", "C", "D", "B", "E"}));

    // fonts says what a compact key does not.
    const auto rows = cellsOf(profile.ok({"fonts"}));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"A", "Alpha / Regular", a}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"D", "(unreadable)", "/elsewhere/by-hand.ttf"}));
}

TEST(RegisterFonts, AFaceIsRegisteredOnceAcrossFormatsAndLinks) {
    ToolProfile profile;
    const std::string ttf = profile.font("serif.ttf", {"Serif", "Regular"});
    profile.font("serif.otf", {"Serif", "Regular"});   // the same face in another format
    profile.font("z/SERIF.ttf", {"SERIF", "REGULAR"});  // the library compares in upper case
    const std::string sans = profile.font("sans.ttf", {"Sans", "Bold"});
    ASSERT_EQ(symlink(sans.c_str(), (profile.fontsFolder() + "/sans-link.ttf").c_str()), 0);
    EXPECT_EQ(profile.ok({"register", profile.fontsFolder()}),
              "registered 2 fonts, 3 duplicate faces skipped (the same family and style as a font registered in "
              "this run); the library serves all 2\n");
    // The first of each face in the walk's order: "serif.otf" sorts before
    // "serif.ttf", "sans.ttf" before "sans-link.ttf".
    EXPECT_EQ(registrationsOf(profile), (std::vector<std::pair<std::string, std::string>>{
                                            {"A", sans}, {"B", profile.fontsFolder() + "/serif.otf"}}));

    // Named, a file of a registered face is refused, and --replace puts it
    // in the old one's place, under its key.
    ToolRun result = profile.run({"register", ttf});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("the key 'B' already names '" + profile.fontsFolder() + "/serif.otf', of the same face"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("--replace"), std::string::npos) << result.err;
    EXPECT_EQ(profile.ok({"register", "--replace", ttf}),
              "replaced 'B': " + profile.fontsFolder() + "/serif.otf -> " + ttf +
                  "\nregistered 0 fonts, 1 replaced; the library serves it\n");
    EXPECT_EQ(text(profile.value(kFontsApp, "B")), ttf);
    EXPECT_EQ(profile.keys(kFontsApp), (Keys{"A", "B"}));
}

TEST(RegisterFonts, ExitStatusSaysWhetherEveryArgumentWasUsed) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // below the fonts folder, or options
        int status;
    };
    const Case cases[] = {
        {"a folder with files that are not fonts", {"."}, 0},
        {"a named font", {"a.ttf"}, 0},
        {"a named font already registered", {"a.ttf", "a.ttf"}, 0},
        {"a named file that is not a font", {"a.ttf", "notes.txt"}, 1},
        {"a missing argument", {".", "missing"}, 1},
        {"no argument", {}, 2},
        {"an unknown option", {"--all", "."}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolProfile profile;
        profile.font("a.ttf", {"A", "Regular"});
        writeFile(profile.fontsFolder() + "/notes.txt", {'x'});
        std::vector<std::string> args{"register"};
        for (const std::string& arg : c.args)
            args.push_back(arg.rfind("--", 0) == 0 ? arg : profile.fontsFolder() + "/" + arg);
        const ToolRun result = profile.run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 0) EXPECT_EQ(result.err, "");
        else EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    }
}

TEST(RegisterFonts, RecordsLetTheFirstStartOpenNoFont) {
    ToolProfile profile;
    const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
    const std::string b = profile.font("b.ttf", {"Beta", "Bold"});
    profile.ok({"register", profile.fontsFolder()});
    const std::optional<Bytes> recordA = profile.value(kCacheApp, "A"), recordB = profile.value(kCacheApp, "B");
    ASSERT_TRUE(recordA && recordB);
    EXPECT_EQ(recordA->size(), sizeof(catalogue::FontRecord));

    // The fonts' names change, their size and time do not: a start-up that
    // opened either file would now serve the new names.
    renameKeepingStatus(a, {"Omega", "Regular"});
    renameKeepingStatus(b, {"Zeta", "Bold"});
    EXPECT_EQ(cellsOf(profile.ok({"list"})),
              (std::vector<std::vector<std::string>>{{"A", "Alpha / Regular", a}, {"B", "Beta / Bold", b}}));
    EXPECT_EQ(profile.value(kCacheApp, "A"), recordA);

    // Byte for byte what the library itself writes for the same file.
    profile.ok({"cache", "--clear"});
    renameKeepingStatus(a, {"Alpha", "Regular"});
    profile.ok({"list"});
    EXPECT_EQ(profile.value(kCacheApp, "A"), recordA);
}

TEST(RegisterFonts, CompactKeepsTheOrderAndMovesEachRecord) {
    ToolProfile profile;
    const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
    const std::string b = profile.font("b.ttf", {"Beta", "Regular"});
    const std::string c = profile.font("c.ttf", {"Gamma", "Regular"});
    profile.ok({"register", "--name-keys", b});
    profile.registerFont("by hand", a);  // no record yet
    profile.ok({"register", "--name-keys", c});
    profile.putData(kCacheApp, "A", Bytes(628, 1));  // left by a font once registered under "A"
    const std::optional<Bytes> recordB = profile.value(kCacheApp, "Beta Regular");
    const std::optional<Bytes> recordC = profile.value(kCacheApp, "Gamma Regular");

    EXPECT_EQ(profile.ok({"compact"}),
              "gave 3 registrations compact keys; the library served 3 before and serves 3 now\n");
    EXPECT_EQ(registrationsOf(profile),
              (std::vector<std::pair<std::string, std::string>>{{"A", b}, {"B", a}, {"C", c}}));
    EXPECT_EQ(profile.value(kCacheApp, "A"), recordB);
    EXPECT_EQ(profile.value(kCacheApp, "C"), recordC);
    EXPECT_EQ(profile.value(kCacheApp, "B"), std::nullopt);
    EXPECT_EQ(profile.keys(kCacheApp).size(), 2u);

    // Nothing is read again: the moved records are fresh.
    renameKeepingStatus(b, {"Zeta", "Regular"});
    const auto listed = cellsOf(profile.ok({"list"}));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], (std::vector<std::string>{"A", "Beta / Regular", b}));
}

TEST(RegisterFonts, CompactMakesRoomForFontsPastTheKeyList) {
    ToolProfile profile;
    for (int i = 0; i < 45; ++i) profile.registerFont(std::to_string(i) + std::string(95, 'k'), "/nowhere.ttf");
    const ToolRun result = profile.run({"compact"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "gave 45 registrations compact keys; the library served 41 before and serves 45 now\n");
}

// Fills the key list with compact keys: one- and two-character keys and the
// three-character ones that fit after them, 1,366 fonts in all.
TEST(RegisterFonts, KeyListHoldsOver1300CompactKeys) {
    constexpr int kFonts = 1400;
    ToolProfile profile;
    for (int i = 0; i < kFonts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.ttf", i);
        profile.font(name, {"Family " + std::to_string(i), "Regular"});
    }
    const ToolRun result = profile.run({"register", profile.fontsFolder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "registered 1400 fonts; the library serves 1366 of them\n");
    EXPECT_EQ(result.err,
              "quelldex: warning: the library's 4096-byte key list is full: it does not serve 34 registrations; "
              "'quelldex fonts --unserved' lists them, 'quelldex compact' makes room\n");

    const auto unserved = cellsOf(profile.ok({"fonts", "--unserved"}));
    ASSERT_EQ(unserved.size(), 34u);
    EXPECT_EQ(unserved.front()[2], profile.fontsFolder() + "/f1366.ttf");
    EXPECT_EQ(unserved.front()[3], "(not served: past the library's key list)");
    const auto listed = linesOf(profile.ok({"list"}));
    EXPECT_GE(listed.size(), 1300u);
    EXPECT_EQ(listed.size(), 1366u);
}

// A register killed while it reads the fonts leaves the profile exactly as
// it was: nothing is written before every font was read.
TEST(RegisterFonts, AKilledRegisterLeavesTheProfileAsItWas) {
    ToolProfile profile;
    profile.ok({"register", profile.font("first.ttf", {"First", "Regular"})});
    const auto before = registrationsOf(profile);
    const Bytes fileBefore = readFile(profile.file());
    const std::string walked = profile.pathOf("walked");
    fs::create_directories(walked);
    for (int i = 0; i < 1500; ++i) writeTrueType(walked + "/f" + std::to_string(i) + ".ttf", {"F" + std::to_string(i), "Regular"});

    const pid_t tool = startTool({"register", walked});
    // Mid-walk: the tool has a font of the walked folder open.
    bool seen = false;
    for (int poll = 0; poll < 200000 && !seen; ++poll) {
        std::error_code error;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(tool) + "/fd", error)) {
            std::error_code linkError;
            if (fs::read_symlink(fd.path(), linkError).string().rfind(walked, 0) == 0) seen = true;
        }
        if (error) break;
    }
    kill(tool, SIGKILL);
    waitFor(tool);
    ASSERT_TRUE(seen) << "the tool finished before it was seen reading";
    EXPECT_EQ(registrationsOf(profile), before);
    EXPECT_EQ(readFile(profile.file()), fileBefore);
}

// Two registers at once: each sees the other's key taken, never both the
// same key free.
TEST(RegisterFonts, ConcurrentRegistersNeverWinTheSameKey) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ToolProfile profile;
        const std::string a = profile.font("a.ttf", {"Alpha", "Regular"});
        const std::string b = profile.font("b.ttf", {"Beta", "Regular"});
        // Compact keys: both fonts registered, under two keys.
        pid_t first = startTool({"register", a}), second = startTool({"register", b});
        EXPECT_EQ(waitFor(first), 0);
        EXPECT_EQ(waitFor(second), 0);
        const auto both = registrationsOf(profile);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ((std::set<std::string>{both[0].second, both[1].second}), (std::set<std::string>{a, b}));
        EXPECT_EQ(profile.keys(kCacheApp).size(), 2u);

        // One key asked for by both: one wins, the other is refused.
        const std::string c = profile.font("c.ttf", {"Gamma", "Regular"});
        const std::string d = profile.font("d.ttf", {"Delta", "Regular"});
        first = startTool({"register", "--key", "Same", c});
        second = startTool({"register", "--key", "Same", d});
        const int statuses = waitFor(first) + waitFor(second);
        EXPECT_EQ(statuses, 1);
        const std::string winner = text(profile.value(kFontsApp, "Same"));
        EXPECT_TRUE(winner == c || winner == d) << winner;
    }
}

TEST(RegisterFonts, SystemRegistersMachineAndUserFolders) {
    ToolProfile profile;
    const std::string home = profile.pathOf("home");
    const std::string local = home + "/.local/share/fonts/local.ttf", dotFonts = home + "/.fonts/sub/dot.ttf";
    fs::create_directories(fs::path(local).parent_path());
    fs::create_directories(fs::path(dotFonts).parent_path());
    writeTrueType(local, {"Local Only", "Regular"});
    writeTrueType(dotFonts, {"Dot Only", "Regular"});
    const char* savedHome = std::getenv("HOME");
    const std::string saved = savedHome ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    const ToolRun result = profile.run({"register", "--system"});
    if (savedHome) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");

    EXPECT_EQ(result.status, 0) << result.err;
    const auto registered = registrationsOf(profile);
    ASSERT_GE(registered.size(), 2u);
    // The user's folders come last, in this order.
    EXPECT_EQ(registered[registered.size() - 2].second, local);
    EXPECT_EQ(registered.back().second, dotFonts);
    for (const auto& [key, path] : registered)
        EXPECT_TRUE(path.rfind("/usr/share/fonts/", 0) == 0 || path.rfind("/usr/local/share/fonts/", 0) == 0 ||
                    path.rfind(home + "/", 0) == 0)
            << path;
}

}  // namespace
}  // namespace quelldex::testing
