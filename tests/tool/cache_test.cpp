// quelldex cache: the name cache as stored, its freshness, and --clear.
#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quelldex::testing {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

// Two registered fonts whose records the library has written.
struct CachedFonts {
    // The body runs after the members below are initialised, so both font files already exist when
    // they are registered.
    CachedFonts() {
        profile.ok({"register", "--name-keys", alpha});
        profile.ok({"register", "--name-keys", beta});
        profile.ok({"list"});  // any start-up of the library fills the cache
    }
    // Must stay declared before the two paths: members are initialised in declaration order, and
    // both initialisers call into the profile.
    ToolProfile profile;
    std::string alpha = profile.font("alpha.ttf", {"Alpha", "Bold"});
    std::string beta = profile.font("beta.ttf", {"beta", "regular"});
};

// GoogleTest builds a new fixture object for each test, so what one test clears or overwrites
// never reaches the next.
class Cache : public ::testing::Test, protected CachedFonts {};

TEST_F(Cache, ShowsRecordsAsStoredAndFresh) {
    // Names keep FreeType's case in the cache; the catalogue upper-cases them.
    EXPECT_EQ(cellsOf(profile.ok({"cache"})), (Rows{{"fresh", "Alpha Bold", "Alpha / Bold", alpha},
                                                    {"fresh", "beta regular", "beta / regular", beta}}));
    const Json json = Json::parse(profile.ok({"cache", "--json"}));
    // Compares the whole object, so a field added to or dropped from the JSON record fails here
    // too.
    EXPECT_EQ(json[0], (Json{{"key", "Alpha Bold"}, {"state", "fresh"}, {"path", alpha}, {"family", "Alpha"},
                             {"style", "Bold"}}));
}

TEST(CacheState, TellsWhichRecordsTheLibraryWillReadAgain) {
    struct Case {
        const char* change;
        // A plain function pointer, so the lambdas below cannot capture: the profile and the path
        // of alpha.ttf come in as arguments.
        void (*apply)(ToolProfile& profile, const std::string& alpha);
        const char* state;
    };
    const Case cases[] = {
        {"file time changed",
         [](ToolProfile&, const std::string& path) { setModificationTime(path, modificationTime(path) + 1); },
         "stale"},
        {"file rewritten, same time",
         [](ToolProfile&, const std::string& path) {
             // Taken before the rewrite and put back after it, so that the time cannot give the
             // change away and only the size can.
             const long long time = modificationTime(path);
             writeTrueType(path, {"Alpha", "Bold Extended"});  // another size
             setModificationTime(path, time);
         },
         "stale"},
        {"file removed", [](ToolProfile&, const std::string& path) { std::filesystem::remove(path); }, "missing"},
        // By another tool: the quelldex tool writes a fresh record with
        // each registration, and removes it with the registration.
        {"registration moved",
         [](ToolProfile& profile, const std::string&) {
             // Same key, different file: alpha.ttf itself stays as it was, so only the path under
             // the registration can make the record stale.
             profile.registerFont("Alpha Bold", profile.font("moved.ttf", {"Alpha", "Bold"}));
         },
         "stale"},
        {"unregistered, file unchanged",
         [](ToolProfile& profile, const std::string&) { profile.remove(kFontsApp, "Alpha Bold"); }, "fresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Built anew for each case, since the changes remove files and registrations that a later
        // case needs.
        CachedFonts fonts;
        c.apply(fonts.profile, fonts.alpha);
        const Rows rows = cellsOf(fonts.profile.ok({"cache"}));
        // Stops the test here on a wrong count, because the rows are indexed next.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][0], c.state);
        EXPECT_EQ(rows[0][1], "Alpha Bold");
        // The second font is the control: no case touches it, so its record must stay fresh.
        EXPECT_EQ(rows[1][0], "fresh");
        // A library started now agrees: it reads a stale font's file again.
        if (std::string(c.state) == "stale") {
            fonts.profile.ok({"list"});
            EXPECT_EQ(cellsOf(fonts.profile.ok({"cache"}))[0][0], "fresh");
        }
    }
}

TEST_F(Cache, AValueOfAnotherLengthIsShownAsInvalid) {
    // Overwrites the record under a key that is still registered, so the row keeps its key but has
    // no names or path to show.
    profile.putData(kCacheApp, "Alpha Bold", Bytes(10, 'x'));
    const Rows rows = cellsOf(profile.ok({"cache"}));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"invalid", "Alpha Bold", "(10 bytes, not a record)"}));
    EXPECT_EQ(Json::parse(profile.ok({"cache", "--json"}))[0],
              (Json{{"key", "Alpha Bold"}, {"state", "invalid"}, {"bytes", 10}}));
}

TEST_F(Cache, ClearRemovesEveryRecordAndNoRegistration) {
    EXPECT_EQ(profile.ok({"cache", "--clear"}), "removed 2 cache records\n");
    EXPECT_TRUE(profile.keys(kCacheApp).empty());
    EXPECT_EQ(profile.keys(kFontsApp), (std::vector<std::string>{"Alpha Bold", "beta regular"}));
    // An empty cache is reported as a failure, with status 1 and a message on the error stream.
    const ToolRun empty = profile.run({"cache"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("empty"), std::string::npos) << empty.err;
}

}  // namespace
}  // namespace quelldex::testing

namespace quelldex::testing {
namespace {

TEST_F(Cache, PruneRemovesOnlyTheRecordsNoRegistrationNames) {
    // One value of 628 bytes and one of 3, both under keys without a registration: pruning goes by
    // the key, whatever the value holds.
    profile.putData(kCacheApp, "Gone", Bytes(628, 1));
    profile.putData(kCacheApp, "Not a record", Bytes(3, 1));
    EXPECT_EQ(profile.ok({"cache", "--prune"}), "removed 2 cache records that no registration names\n");
    EXPECT_EQ(profile.keys(kCacheApp), (std::vector<std::string>{"Alpha Bold", "beta regular"}));
    // With the two extra keys gone, a second run finds nothing to remove and reports 0, unlike the
    // listing of an empty cache, which fails.
    EXPECT_EQ(profile.ok({"cache", "--prune"}), "removed 0 cache records that no registration names\n");
    // The two options exclude each other; the status is 2 here, not the 1 of an empty cache.
    EXPECT_EQ(profile.run({"cache", "--prune", "--clear"}).status, 2);
}

}  // namespace
}  // namespace quelldex::testing
