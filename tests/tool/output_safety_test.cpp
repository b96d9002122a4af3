// What the tool prints when names, keys and paths hold control characters
// or bytes that are not UTF-8, and what it says when the profile cannot be
// used: for people, escapes that keep one line one line; for scripts, JSON
// that keeps every byte; and every error names its cause.
#include "tool_runner.hpp"

#include "facts/facts_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

bool hasControlBytes(const std::string& text) {
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) return true;
    return false;
}

// A family that retitles the terminal and ends a line, a style with a
// carriage return and a C1 control (U+009B, which some terminals read as
// the start of a command).
const std::string kHostileFamily = "Evil\x1b]0;pwned\x07\nFamily";
const std::string kHostileStyle = "Bo\rld\xC2\x9B";

// FreeType shows a TrueType name's control characters as '?', but a Type 1
// font's names, a key, or a cached record that another program wrote come
// as they are: here the record, written over the library's own.
void plantHostileRecord(ToolProfile& profile, const std::string& key) {
    std::optional<Bytes> record = profile.value(kCacheApp, key);
    ASSERT_TRUE(record && record->size() == 628u);
    std::fill(record->begin() + 368, record->end() - 4, 0);
    std::copy(kHostileFamily.begin(), kHostileFamily.end(), record->begin() + 368);
    std::copy(kHostileStyle.begin(), kHostileStyle.end(), record->begin() + 496);
    profile.putData(kCacheApp, key, *record);
}

// What a program built with the porting library reads of a font comes from
// its facts, which another program may have written into the store beside
// the profile: here the family and style of `file`, over those recorded.
void plantFacts(const ToolProfile& profile, const std::string& file, const std::string& family,
                const std::string& style) {
    const std::string store = facts::storePathFor(profile.file());
    std::vector<facts::FontFacts> all = facts::readStore(store);
    const auto entry = std::find_if(all.begin(), all.end(), [&](const facts::FontFacts& f) { return f.path == file; });
    ASSERT_NE(entry, all.end()) << "no facts recorded of " << file;
    entry->family = family;
    entry->style = style;
    const facts::FontFacts* written[] = {&*entry};
    ASSERT_EQ(facts::writeStore(store, written), facts::WriteResult::Written);
}

TEST(PrintedForPeople, ControlsEscapedAndEachRowOneLine) {
    ToolProfile profile;
    const std::string key = kHostileFamily + " " + kHostileStyle;
    profile.ok({"register", profile.font("plain.ttf", {"Plain", "Regular"})});
    const std::string evil = profile.font("evil.ttf", {"Evil", "Bold"});
    profile.registerFont(key, evil);
    profile.ok({"list"});  // the name-cache records and the facts
    plantHostileRecord(profile, key);
    plantFacts(profile, evil, kHostileFamily, kHostileStyle);
    const std::string escapedKey = "Evil\\x1b]0;pwned\\x07\\nFamily Bo\\rld\\u009b";
    const std::string escapedFamily = "Evil\\x1b]0;pwned\\x07\\nFamily";
    const std::size_t answerRows = linesOf(profile.ok({"match", "--verbose", "Plain"})).size();
    struct Case {
        std::vector<std::string> args;
        std::size_t lines;
        std::string shown;  // must appear as it is
    };
    const Case cases[] = {
        {{"fonts"}, 2, escapedKey},
        {{"list"}, 2, escapedKey},
        {{"list"}, 2, escapedFamily + " / Bo\\rld\\u009b"},  // the font's own names
        {{"list", "--plain"}, 2, escapedKey},
        {{"cache"}, 2, escapedKey},
        {{"match", "--verbose", kHostileFamily}, answerRows, escapedFamily + "  "},
        {{"match", "--plain", "--verbose", kHostileFamily}, 10, "EVIL\\x1b]0;PWNED\\x07\\nFAMILY"},
        {{"match", "--format", "%{family}|%{style}\\n", kHostileFamily}, 1, escapedFamily + "|Bo\\rld\\u009b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::string out = profile.ok(c.args);
        EXPECT_FALSE(hasControlBytes(out)) << out;
        EXPECT_EQ(linesOf(out).size(), c.lines) << out;
        EXPECT_NE(out.find(c.shown), std::string::npos) << out;
    }
    // The cache row keeps its four cells.
    for (const auto& row : cellsOf(profile.ok({"cache"}))) EXPECT_EQ(row.size(), 4u);
    // Errors too: what the user typed is quoted escaped, on one line.
    const ToolRun result = profile.run({"list", "\x1b[2J\nNothing"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    EXPECT_FALSE(hasControlBytes(result.err)) << result.err;
    EXPECT_NE(result.err.find("'\\x1b[2J\\nNothing'"), std::string::npos) << result.err;
}

// Valid text that a terminal shows wrongly: a right-to-left override turns
// "evil\u202egnp.ttf" into "evilttf.png", isolates and embeddings reorder
// the rest of the line, and a zero-width space or a soft hyphen makes the
// keys "B" and "B\u200b" look the same. Each is escaped as a control is.
TEST(PrintedForPeople, BidiAndInvisibleCharactersAreEscaped) {
    struct Hidden {
        std::string utf8, escape;
    };
    const Hidden hidden[] = {
        {"\u202E", "\\u202e"}, {"\u202C", "\\u202c"}, {"\u2066", "\\u2066"}, {"\u2067", "\\u2067"},
        {"\u2068", "\\u2068"}, {"\u2069", "\\u2069"}, {"\u200B", "\\u200b"}, {"\u00AD", "\\u00ad"},
        {"\U000E0041", "\\U000e0041"},  // a tag character, past the Basic Multilingual Plane
    };
    std::string all;
    for (const Hidden& h : hidden) all += h.utf8;

    ToolProfile profile;
    profile.ok({"register", profile.font("plain.ttf", {"Plain", "Regular"})});  // key A
    profile.registerFont("B", profile.font("b.ttf", {"Bee", "Regular"}));
    profile.registerFont("B\u200B", profile.font("evil\u202Egnp.ttf", {"Evil", "Bold"}));
    const std::string key = "K" + all;
    profile.registerFont(key, profile.font("k.ttf", {"Kay", "Regular"}));
    profile.ok({"list"});  // writes the name-cache records and the facts
    std::optional<Bytes> record = profile.value(kCacheApp, key);
    ASSERT_TRUE(record && record->size() == 628u);
    const std::string family = "Fam" + all;
    std::fill(record->begin() + 368, record->begin() + 496, 0);
    std::copy(family.begin(), family.end(), record->begin() + 368);
    profile.putData(kCacheApp, key, *record);
    plantFacts(profile, profile.fontsFolder() + "/k.ttf", family, "Regular");

    std::string escaped;
    for (const Hidden& h : hidden) escaped += h.escape;
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"fonts"}, {"list"}, {"list", "--plain"}, {"cache"}}) {
        SCOPED_TRACE(::testing::PrintToString(command));
        const std::string out = profile.ok(command);
        for (const Hidden& h : hidden) EXPECT_EQ(out.find(h.utf8), std::string::npos) << h.escape << "\n" << out;
        EXPECT_NE(out.find("evil\\u202egnp.ttf"), std::string::npos) << out;
        EXPECT_NE(out.find("K" + escaped), std::string::npos) << out;    // the key
        EXPECT_NE(out.find("Fam" + escaped), std::string::npos) << out;  // the family, as the font spells it
        EXPECT_NE(out.find("B\\u200b "), std::string::npos) << out;
    }
    // Characters that merely take no column are shown as they are.
    profile.registerFont("Accent", profile.font("e\u0301.ttf", {"Accent", "Regular"}));
    EXPECT_NE(profile.ok({"fonts"}).find("e\u0301.ttf"), std::string::npos);
}

// register's own notes and errors quote the paths it was given and found,
// whose names may retitle the terminal, clear it, or end a line.
TEST(PrintedForPeople, RegisterNotesAreEscapedAndEachIsOneLine) {
    ToolProfile profile;
    const std::string folder = "\x1b]0;pwned\x07\x1b[2J\nfolder";
    profile.font(folder + "/a.ttf", {"Same", "Regular"});
    profile.font(folder + "/b.ttf", {"Same", "Regular"});  // the same face
    const std::string walked = profile.fontsFolder() + "/" + folder;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t outLines, errLines;
    };
    const Case cases[] = {
        // "registered 'A': ...a.ttf", "duplicate face Same Regular skipped: ...b.ttf (...)", the summary
        {{"register", "-v", walked}, 0, 3, 0},
        // "already registered 'A': ..." and "... with the same face: ...", the summary
        {{"register", "-v", walked}, 0, 3, 0},
        // "not registering ...b.ttf: the key 'A' already names ...a.ttf, of the same face ..."
        {{"register", walked + "/b.ttf"}, 1, 1, 1},
        // "replaced 'A': ...a.ttf -> ...b.ttf"
        {{"register", "--replace", walked + "/b.ttf"}, 0, 2, 0},
        {{"register", walked + "/missing.ttf"}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const ToolRun run = profile.run(c.args);
        const std::string shown = ::testing::PrintToString(c.args) + "\n" + run.out + run.err;
        EXPECT_EQ(run.status, c.status) << shown;
        EXPECT_FALSE(hasControlBytes(run.out)) << shown;
        EXPECT_FALSE(hasControlBytes(run.err)) << shown;
        EXPECT_EQ(linesOf(run.out).size(), c.outLines) << shown;
        EXPECT_EQ(linesOf(run.err).size(), c.errLines) << shown;
        if (c.outLines > 1) {
            EXPECT_NE(run.out.find("\\x1b]0;pwned\\x07\\x1b[2J\\nfolder"), std::string::npos) << shown;
        }
    }
    EXPECT_EQ(profile.keys(kFontsApp), std::vector<std::string>{"A"});
}

// The bytes a \udcXX escape stands for, put back.
std::string undoByteEscapes(const std::string& text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 4, "\\udc") == 0 && at + 6 <= text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(at + 4, 2), nullptr, 16));
            at += 5;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

TEST(PrintedForScripts, JsonKeepsEveryByteOfKeysAndPaths) {
    ToolProfile profile;
    const std::string latin1Key = "Caf\xE9 Regular";  // Latin-1, not UTF-8
    const std::string utf8Key = "Caf\xC3\xA9 Bold";    // UTF-8: written as it is
    const std::string path = profile.font("f\xFF.ttf", {"Cafe", "Regular"});
    profile.registerFont(latin1Key, path);
    profile.registerFont(utf8Key, path);
    const std::string json = profile.ok({"fonts", "--json"});
    EXPECT_NE(json.find("\"key\": \"Caf\\udce9 Regular\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"key\": \"" + utf8Key + "\""), std::string::npos) << json;
    const std::string escapedPath = profile.fontsFolder() + "/f\\udcff.ttf";
    EXPECT_NE(json.find("\"path\": \"" + escapedPath + "\""), std::string::npos) << json;
    EXPECT_EQ(undoByteEscapes(escapedPath), path);
    // For people, the same bytes are shown as \xHH.
    EXPECT_NE(profile.ok({"fonts"}).find("Caf\\xe9 Regular"), std::string::npos);

    // The key from the JSON, its escapes undone, names the registration.
    const std::size_t start = json.find("Caf\\udce9");
    const std::string key = undoByteEscapes(json.substr(start, json.find('"', start) - start));
    EXPECT_EQ(key, latin1Key);
    profile.ok({"unregister", key});
    EXPECT_EQ(profile.keys(kFontsApp), std::vector<std::string>{utf8Key});
}

// ---- Every error names its cause ----------------------------------------

TEST(ProfileErrors, NameTheirCause) {
    struct Case {
        const char* name;
        void (*make)(const ToolProfile& profile);
        const char* cause;
    };
    const Case cases[] = {
        {"a damaged profile",
         [](const ToolProfile& p) {
             // Every page but the first, which holds the schema, overwritten.
             Bytes bytes = readFile(p.file());
             ASSERT_GT(bytes.size(), 65536u);
             std::fill(bytes.begin() + 65536, bytes.end(), 0xA5);
             writeFile(p.file(), bytes);
         },
         "damaged"},
        {"a truncated profile",
         [](const ToolProfile& p) { fs::resize_file(p.file(), 65536 + 512); },
         "damaged"},
        {"a link to nothing",
         [](const ToolProfile& p) {
             fs::remove(p.file());
             fs::create_symlink(p.pathOf("gone.sqlite"), p.file());
         },
         "symbolic link to a file that does not exist"},
        {"not a profile", [](const ToolProfile& p) { writeFile(p.file(), Bytes(5000, 'x')); }, "not a Quelldex profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolProfile profile;
        for (int i = 0; i < 3; ++i)
            profile.ok({"register", profile.font("f" + std::to_string(i) + ".ttf", {"F" + std::to_string(i), "Regular"})});
        profile.ok({"list"});
        c.make(profile);
        const Bytes before = readFile(profile.file());
        for (const char* command : {"fonts", "list", "cache"}) {
            const ToolRun result = profile.run({command});
            EXPECT_EQ(result.status, 1) << command;
            EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
            EXPECT_NE(result.err.find(c.cause), std::string::npos) << command << ": " << result.err;
        }
        const ToolRun registering = profile.run({"register", profile.font("new.ttf", {"New", "Regular"})});
        EXPECT_EQ(registering.status, 1);
        EXPECT_EQ(readFile(profile.file()), before) << "the profile is never changed";
        EXPECT_FALSE(fs::exists(profile.pathOf("gone.sqlite")));
    }
}

// A profile damaged where no registration lies: clients are served every
// font without a word, as the library must; every command that reads it
// shows what it read and warns in one line, and the commands that write
// refuse it.
TEST(ProfileErrors, DamagedProfileReadWithWarningNeverWritten) {
    ToolProfile profile;
    for (int i = 0; i < 3; ++i)
        profile.ok({"register", profile.font("f" + std::to_string(i) + ".ttf", {"F" + std::to_string(i), "Regular"})});
    // Records that no registration names, large enough to fill pages of
    // their own at the end of the file; the last page is then lost.
    for (int i = 0; i < 4; ++i) profile.putData(kCacheApp, "left" + std::to_string(i), Bytes(100000, 0x5A));
    Bytes bytes = readFile(profile.file());
    ASSERT_GT(bytes.size(), 4u * 65536);
    std::fill(bytes.end() - 65536, bytes.end(), 0);
    writeFile(profile.file(), bytes);

    const std::string warning = "quelldex: warning: the profile '" + profile.file() +
                                "' is damaged: shown is what can still be read of it, as clients are served; "
                                "commands that write refuse it\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t lines;  // of output
    };
    const Case reading[] = {
        {{"fonts"}, 0, 3},
        {{"list"}, 0, 3},
        {{"match", "F1"}, 0, 1},
        {{"cache", "--json"}, 0, 0},
        {{"check-client", QUELLDEX_CLIENT_REPORTS_FONT_INFO}, 1, 0},
    };
    for (const Case& c : reading) {
        const ToolRun result = profile.run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << ": " << result.err;
        EXPECT_EQ(result.err, warning) << c.args[0];
        if (c.lines) {
            EXPECT_EQ(linesOf(result.out).size(), c.lines) << c.args[0] << ": " << result.out;
        }
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"register", profile.font("new.ttf", {"New", "Regular"})}, {"unregister", "A"}, {"compact"},
             {"cache", "--prune"}}) {
        const ToolRun result = profile.run(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.err, "quelldex: cannot write the profile '" + profile.file() +
                                  "': the database is damaged; it is left unchanged (what can still be read of it "
                                  "is shown by 'quelldex fonts')\n");
    }
    EXPECT_EQ(readFile(profile.file()), bytes);
}

// Where no profile can be made or read, the error says why in words, never
// "an input/output error".
TEST(ProfileErrors, APathThatCannotHoldAProfileNamesTheCause) {
    struct Case {
        const char* name;
        std::string (*profile)(const ToolProfile& p);  // QUELLDEX_PROFILE; empty: HOME is the profile file
        const char* cause;
    };
    const Case cases[] = {
        {"a folder that does not exist", [](const ToolProfile& p) { return p.pathOf("absent/profile.sqlite"); },
         "its folder does not exist"},
        {"a file's path with a trailing slash", [](const ToolProfile& p) { return p.file() + "/"; },
         "the path ends in '/', which names a folder, not a file"},
        {"HOME that is a file", [](const ToolProfile&) { return std::string(); },
         "a part of its path is a file, not a folder"},
    };
    const std::optional<std::string> home =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    const std::optional<std::string> config = std::getenv("XDG_CONFIG_HOME")
                                                  ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME"))
                                                  : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolProfile profile;
        const std::string font = profile.font("f.ttf", {"F", "Regular"});
        profile.ok({"register", font});
        const std::string path = c.profile(profile);
        if (path.empty()) {
            unsetenv("QUELLDEX_PROFILE");
            unsetenv("XDG_CONFIG_HOME");
            setenv("HOME", profile.file().c_str(), 1);
        } else {
            setenv("QUELLDEX_PROFILE", path.c_str(), 1);
        }
        const ToolRun result = profile.run({"register", "--key", "K", font});
        if (home) setenv("HOME", home->c_str(), 1);
        if (config) setenv("XDG_CONFIG_HOME", config->c_str(), 1);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(c.cause), std::string::npos) << result.err;
    }
}

TEST(ProfileErrors, AnUnreadableProfileIsNoPermission) {
    ToolProfile profile;
    profile.ok({"register", profile.font("f.ttf", {"F", "Regular"})});
    runUnprivileged(profile, [](const TestProfile& p) {
        ASSERT_EQ(chmod(p.file().c_str(), 0), 0);
        const ToolRun result = runTool(p.folder(), {"fonts"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("cannot read the profile '" + p.file() + "': no permission"), std::string::npos)
            << result.err;
    });
}

}  // namespace
}  // namespace quelldex::testing
