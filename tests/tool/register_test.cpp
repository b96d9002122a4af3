// quelldex register and unregister: what reaches "PM_Fonts", in which order,
// and what is refused.
#include "tool_runner.hpp"

#include "facts/facts_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using Keys = std::vector<std::string>;

// Runs the tool's register and unregister commands on small generated fonts and checks what they
// leave behind. A test makes font files in a ToolProfile, runs the tool, compares its exit status
// and output, and then reads the stored registrations back from the profile itself, so the tool's
// own report is not taken as proof. Stored paths are read through one helper, which turns an
// absent key into "(none)", so that a lost registration fails as a readable mismatch. Tests that
// loop over a table of cases take a new profile for each, because an earlier registration would
// change the next result.
std::string registered(const TestProfile& profile, const std::string& key) {
    const std::optional<Bytes> value = profile.value(kFontsApp, key);
    return value ? std::string(value->begin(), value->end()) : "(none)";
}

TEST(Register, KeyIsFamilyAndStyleOrTheGivenKey) {
    struct Case {
        FontNames names;
        std::vector<std::string> extra;  // options before the path
        std::string key;
    };
    // The first four rows go down the fallbacks of --name-keys: family and style, whichever of the
    // two is there, then the file's name without its extension. The last two show that --key and
    // the compact default take no account of the font's names.
    const Case cases[] = {
        {{"Alpha", "Bold Italic"}, {"--name-keys"}, "Alpha Bold Italic"},
        {{"Alpha", std::nullopt}, {"--name-keys"}, "Alpha"},
        {{std::nullopt, "Bold"}, {"--name-keys"}, "Bold"},
        {{std::nullopt, std::nullopt}, {"--name-keys"}, "nameless"},  // the file's name
        {{"Alpha", "Bold"}, {"--key", "My Font"}, "My Font"},
        {{"Alpha", "Bold"}, {}, "A"},  // compact, the first one
    };
    for (const Case& c : cases) {
        ToolProfile profile;
        // Each case uses this file name, since its stem "nameless" is the key expected when the
        // font gives neither name.
        const std::string path = profile.font("nameless.ttf", c.names);
        std::vector<std::string> args{"register"};
        // The options go in before the path: --key takes the argument after it as its value, so
        // "My Font" must follow it directly.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(path);
        const std::string out = profile.ok(args);
        // The whole key list is compared, so a second registration made by mistake fails too.
        EXPECT_EQ(profile.keys(kFontsApp), Keys{c.key});
        EXPECT_EQ(registered(profile, c.key), path);
        EXPECT_NE(out.find("'" + c.key + "'"), std::string::npos) << out;
    }
}

TEST(Register, StoresTheAbsolutePathOfARelativeArgument) {
    ToolProfile profile;
    const std::string path = profile.font("a.ttf", {"Alpha", "Regular"});
    // The working directory belongs to the whole process, so it is put back before the
    // expectations; later tests would otherwise start in this profile's folder.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(profile.folder());
    const ToolRun result = profile.run({"register", "--name-keys", "fonts/./a.ttf"});
    std::filesystem::current_path(saved);
    EXPECT_EQ(result.status, 0) << result.err;
    // The argument was "fonts/./a.ttf", so equality with the full path shows that the "." step is
    // dropped as well as the folder put in front.
    EXPECT_EQ(registered(profile, "Alpha Regular"), path);
}

TEST(Register, FolderIsWalkedRecursivelyInSortedOrder) {
    ToolProfile profile;
    // The files are made out of order, so that the order of creation cannot pass for the sorted
    // one.
    profile.font("b.ttf", {"B", "Regular"});
    profile.font("sub/deeper/d.ttf", {"D", "Regular"});
    profile.font("a.ttf", {"A", "Regular"});
    profile.font("sub/c.ttf", {"C", "Regular"});
    profile.font("Z.ttf", {"Z", "Regular"});  // upper case sorts first
    profile.font("a-bold.ttf", {"A", "Bold"});  // a face's styles after its plain face
    profile.font("a.otf", {"A", "Other"});      // same name: by extension
    profile.ok({"register", "--name-keys", profile.fontsFolder()});
    // 'Z' (0x5A) comes before 'a' (0x61). Then the stem decides before the extension: "a" is a
    // prefix of "a-bold", so a.otf and a.ttf come first, though '-' (0x2D) is below '.' (0x2E) and
    // a comparison of whole names would put a-bold.ttf ahead. In sub, c.ttf comes before
    // deeper/d.ttf. The keys come back as registered, not sorted.
    EXPECT_EQ(profile.keys(kFontsApp), (Keys{"Z Regular", "A Other", "A Regular", "A Bold", "B Regular",
                                             "C Regular", "D Regular"}));
    EXPECT_EQ(registered(profile, "D Regular"), profile.fontsFolder() + "/sub/deeper/d.ttf");
}

TEST(Register, RefusesWhatTheLibraryCouldNotServe) {
    struct Case {
        std::string name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    // It captures nothing, so it converts to the plain function pointer in Case. The long row
    // needs its parent folder made first; below the fonts folder its path has 150 + 1 + 150 + 4 =
    // 305 characters, past 259, while each single name stays short enough for common file systems.
    const auto font = [](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeTrueType(path, {"Long", "Regular"});
    };
    const Case cases[] = {
        {"missing.ttf", [](const std::string&) {}, "No such file"},
        {"empty.ttf", [](const std::string& path) { writeFile(path, {}); }, ""},
        {"text.ttf", [](const std::string& path) { writeFile(path, {'h', 'e', 'l', 'l', 'o'}); }, ""},
        {"pipe.ttf", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        // A good font whose path the library would cut at 259 characters.
        {std::string(150, 'd') + "/" + std::string(150, 'f') + ".ttf", font, "at most 259"},
    };
    for (const Case& c : cases) {
        ToolProfile profile;
        const std::string path = profile.fontsFolder() + "/" + c.name;
        // The row for a missing file makes nothing here. The pipe has no writer, and a plain
        // blocking open for reading would wait for one, so that case ends only if the tool avoids
        // such an open.
        c.make(path);
        const ToolRun result = profile.run({"register", path});
        EXPECT_EQ(result.status, 1) << path;
        EXPECT_NE(result.err.find("cannot register '" + path + "': "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
        EXPECT_FALSE(std::filesystem::exists(profile.file())) << "nothing registered, no profile made";
    }
}

TEST(Register, WalkPassesOverNonFontsQuietly) {
    ToolProfile profile;
    profile.font("a.ttf", {"A", "Regular"});
    writeFile(profile.fontsFolder() + "/b.afm", {'x'});
    writeFile(profile.fontsFolder() + "/fonts.dir", {'1'});
    profile.font("c.ttf", {"C", "Regular"});
    ToolRun result = profile.run({"register", "--name-keys", profile.fontsFolder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "registered 2 fonts, 2 files skipped (not fonts); the library serves all 2\n");
    EXPECT_EQ(profile.keys(kFontsApp), (Keys{"A Regular", "C Regular"}));

    // --verbose names each file passed over, and why.
    result = profile.run({"register", "--verbose", profile.fontsFolder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("skipped '" + profile.fontsFolder() + "/b.afm': "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("skipped '" + profile.fontsFolder() + "/fonts.dir': "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("registered 0 fonts, 2 already registered, 2 files skipped (not fonts)\n"),
              std::string::npos)
        << result.out;

    // A file named on the command line that is not a font is still an error.
    result = profile.run({"register", profile.fontsFolder() + "/b.afm", profile.fontsFolder() + "/c.ttf"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find("cannot register '" + profile.fontsFolder() + "/b.afm'"), std::string::npos);
}

// As a user the permission bits bind: a folder or file below a named folder
// that cannot be read is named with --verbose and counted apart from the
// files that are not fonts; a named folder that cannot be read is an error.
TEST(Register, UnreadableFilesAreNamedAndCountedApart) {
    ToolProfile profile;
    profile.font("a.ttf", {"A", "Regular"});
    profile.font("locked/b.ttf", {"B", "Regular"});
    profile.font("secret.ttf", {"S", "Regular"});
    writeFile(profile.fontsFolder() + "/notes.txt", {'x'});
    runUnprivileged(profile, [](const TestProfile& p) {
        const std::string fonts = p.pathOf("fonts");
        ASSERT_EQ(chmod((fonts + "/locked").c_str(), 0), 0);
        ASSERT_EQ(chmod((fonts + "/secret.ttf").c_str(), 0), 0);
        ToolRun result = runTool(p.folder(), {"register", "--verbose", fonts});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        for (const std::string& line : std::vector<std::string>{
                 "unreadable folder '" + fonts + "/locked': Permission denied",
                 "unreadable '" + fonts + "/secret.ttf': Permission denied",
                 "registered 1 font, 1 file skipped (not fonts), 1 file and 1 folder unreadable; the library serves it"})
            EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << line << "\n" << result.out;
        // Counted without --verbose too.
        result = runTool(p.folder(), {"register", fonts});
        EXPECT_EQ(result.out, "registered 0 fonts, 1 already registered, 1 file skipped (not fonts), "
                              "1 file and 1 folder unreadable\n");

        result = runTool(p.folder(), {"register", "--verbose", fonts + "/locked"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quelldex: cannot read the folder '" + fonts + "/locked': Permission denied\n");
    });
}

TEST(Register, AKeyNamingAnotherFileIsReplacedOnlyWhenAsked) {
    ToolProfile profile;
    // Both files carry the same names, so --name-keys derives the same key for them and the second
    // meets a key that is taken.
    const std::string first = profile.font("first.ttf", {"Alpha", "Regular"});
    const std::string second = profile.font("second.ttf", {"Alpha", "Regular"});
    profile.ok({"register", "--name-keys", first});

    ToolRun result = profile.run({"register", "--name-keys", second});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("'Alpha Regular' already names '" + first + "'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--replace"), std::string::npos) << result.err;
    EXPECT_EQ(registered(profile, "Alpha Regular"), first);

    // The same file again changes nothing and is no error.
    EXPECT_NE(profile.ok({"register", "--name-keys", first}).find("already registered"), std::string::npos);

    profile.ok({"register", "--name-keys", "--replace", second});
    EXPECT_EQ(registered(profile, "Alpha Regular"), second);
    // One key is left: --replace changes the path under the key and adds no second registration.
    EXPECT_EQ(profile.keys(kFontsApp), Keys{"Alpha Regular"});
}

TEST(Register, WarnsAboutKeysPastTheLibrarysKeyList) {
    ToolProfile profile;
    // 40 names of 100 characters take 4040 bytes of the 4096 with their NULs.
    for (int i = 0; i < 40; ++i) {
        // The number in front keeps the keys distinct and the padding makes each exactly 100
        // characters, so each takes 101 bytes with its NUL.
        std::string key = std::to_string(i);
        key.resize(100, 'k');
        profile.registerFont(key, "/nowhere.ttf");
    }
    const std::string fits = profile.font("fits.ttf", {"Fits", "Regular"});
    const std::string past = profile.font("past.ttf", {"Past", "Regular"});
    // "Fits Regular" ends at byte 4053; "Past Regular" would end at 4066, but
    // a 42-character key first takes the room up to exactly 4096, and is
    // still served.
    std::string filler(42, 'f');
    // The order of these three steps sets the byte positions: 4040 + 13 = 4053 for "Fits Regular",
    // + 43 = 4096 for the filler, + 13 = 4109 for "Past Regular". Another order would leave a
    // different key past the end.
    profile.ok({"register", "--name-keys", fits});
    profile.registerFont(filler, "/nowhere.ttf");
    const ToolRun result = profile.run({"register", "--name-keys", past});
    // A key past the list is still stored, so the run succeeds and only warns.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("warning"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("'Past Regular'"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("'Fits Regular'"), std::string::npos) << result.err;
    // The filler ends on the last byte of the list, so this catches a limit that is off by one.
    EXPECT_EQ(result.err.find(filler + "'"), std::string::npos) << result.err;

    // The warning says what the library does: it serves one and not the other.
    const std::string listed = profile.ok({"list"});
    EXPECT_NE(listed.find(fits), std::string::npos) << listed;
    EXPECT_EQ(listed.find(past), std::string::npos) << listed;
    const std::string fonts = profile.ok({"fonts"});
    // fonts shows both registrations; searching for the path together with the mark ties the mark
    // to that font's own row.
    EXPECT_NE(fonts.find(past + "  (not served"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(fits + "  (not served"), std::string::npos) << fonts;
}

TEST(Unregister, RemovesKeysAndTheirCacheRecords) {
    ToolProfile profile;
    profile.ok({"register", "--name-keys", profile.font("a.ttf", {"A", "Regular"})});
    profile.ok({"register", "--name-keys", profile.font("b.ttf", {"B", "Regular"})});
    profile.ok({"match", "A"});
    // It shows that unregister removes records by key and does not empty the whole cache.
    profile.putData(kCacheApp, "Other", Bytes(628, 0));  // a record no registration names

    // The unknown key stands between two known ones, so the removal of "B Regular" shows that the
    // tool goes on after the error and reports it in the status.
    const ToolRun result = profile.run({"unregister", "A Regular", "Nobody", "B Regular"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(linesOf(result.err), std::vector<std::string>{"quelldex: unknown key 'Nobody'"});
    EXPECT_EQ(result.out, "unregistered 'A Regular'\nunregistered 'B Regular'\n");
    EXPECT_TRUE(profile.keys(kFontsApp).empty());
    // A compact key may later name another font: its record goes with it.
    EXPECT_EQ(profile.keys(kCacheApp), Keys{"Other"});
}

// Sizes and times past 32 bits, which a 32-bit build once refused with
// "Value too large for defined data type".
TEST(Register, FontsDatedAfter2038OrLargerThan4GiB) {
    ToolProfile profile;
    const std::string late = profile.font("late.ttf", {"Late", "Regular"});
    const std::string large = profile.font("large.ttf", {"Large", "Regular"});
    // The time is in nanoseconds: 2^32 seconds is a moment in 2106, past signed and unsigned
    // 32-bit seconds alike. The product, about 4.29e18, still fits a signed 64-bit integer.
    setModificationTime(late, (1LL << 32) * 1000000000);
    // The time is read back because a file system may store another one than it was given, and the
    // test would then prove nothing.
    if (modificationTime(late) != (1LL << 32) * 1000000000)
        GTEST_SKIP() << "the file system does not keep a modification time in 2106";
    // truncate lengthens the file with a hole, so hardly any disk space is used and the font's own
    // bytes stay at the start. Cut to 32 bits, the size 2^32 + 1 would read as 1.
    if (truncate(large.c_str(), static_cast<off_t>((1LL << 32) + 1)) != 0)
        GTEST_SKIP() << "the file system refuses a sparse file of 4 GiB";
    profile.ok({"register", "--name-keys", late, large});
    EXPECT_EQ(registered(profile, "Late Regular"), late);
    EXPECT_EQ(registered(profile, "Large Regular"), large);
}

// register records the fonts' facts beside the profile, so that the first
// program that asks for them opens no font file; what could not be recorded
// is said, and costs the registration nothing.
TEST(Register, RecordsTheFontsFactsBesideTheProfile) {
    ToolProfile profile;
    profile.font("a.ttf", {"Alpha", "Regular"});
    profile.font("b.ttf", {"Beta", "Bold"});
    profile.ok({"register", profile.fontsFolder()});
    const std::string store = profile.file() + ".facts";
    std::vector<std::string> families;
    for (const facts::FontFacts& font : facts::readStore(store)) families.push_back(font.family);
    std::sort(families.begin(), families.end());
    EXPECT_EQ(families, (std::vector<std::string>{"Alpha", "Beta"}));

    // Registered again: the facts are fresh, the store is not written.
    const Bytes before = readFile(store);
    const long long written = modificationTime(store);
    setModificationTime(store, written - 1000000000);
    profile.ok({"register", profile.fontsFolder()});
    EXPECT_EQ(readFile(store), before);
    EXPECT_EQ(modificationTime(store), written - 1000000000);

    // A store that cannot be written: one line, and the fonts registered.
    profile.font("c.ttf", {"Gamma", "Regular"});
    std::filesystem::create_directory(store + ".new");
    const ToolRun result = profile.run({"register", profile.fontsFolder()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("warning: the fonts' facts were not recorded"), std::string::npos) << result.err;
    EXPECT_EQ(profile.keys(kFontsApp).size(), 3u);
}

}  // namespace
}  // namespace quelldex::testing
