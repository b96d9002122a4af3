// The copy of the profile a session reads from: lookups, the enumeration
// order, the bound, rewrites, and a copy that holds only part of the profile.
#include "platform/profile_snapshot.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <string>
#include <vector>

using quelldex::platform::ProfileSnapshot;

namespace {

struct Row {
    std::string app, key, value;
    bool textKey = true;
};

ProfileSnapshot snapshotOf(const std::vector<Row>& rows, std::size_t maxBytes = 1 << 20) {
    ProfileSnapshot snapshot(maxBytes);
    for (const Row& row : rows) EXPECT_TRUE(snapshot.append(row.app, row.key, row.value, row.textKey));
    return snapshot;
}

std::vector<std::string> keysOf(ProfileSnapshot& snapshot, const std::string& app) {
    std::vector<std::string> keys;
    if (const auto* entries = snapshot.entries(app))
        for (const ProfileSnapshot::Entry& entry : *entries) keys.emplace_back(entry.key);
    return keys;
}

}  // namespace

TEST(ProfileSnapshot, LooksUpWhatOnePassCopied) {
    ProfileSnapshot snapshot = snapshotOf({
        {"PM_Fonts", "A", "a.ttf"},
        {"PM_Cache", "A", "record of A"},
        {"PM_Fonts", "B", std::string("b\0.ttf", 6)},
        {"PM_Fonts", "A", "a second row"},          // a table without our key may repeat one
        {"PM_Fonts", "7", "a number key", false},   // listed, but no call can name it
        {"PM_Fonts", "", ""},
    });
    struct Case {
        const char* app;
        std::string key;
        bool found;
        std::string value;
    };
    const Case cases[] = {
        {"PM_Fonts", "A", true, "a.ttf"},   // the first row, as a query finds
        {"PM_Cache", "A", true, "record of A"},
        {"PM_Fonts", "B", true, std::string("b\0.ttf", 6)},
        {"PM_Fonts", "", true, ""},
        {"PM_Fonts", "7", false, ""},
        {"PM_Fonts", "a", false, ""},       // keys compare case-sensitively
        {"PM_Other", "A", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "/" + c.key);
        const ProfileSnapshot::Entry* entry = snapshot.find(c.app, c.key);
        ASSERT_EQ(entry != nullptr, c.found);
        if (entry) {
            EXPECT_EQ(entry->value, c.value);
            EXPECT_FALSE(entry->rewritten);
        }
    }
    EXPECT_EQ(keysOf(snapshot, "PM_Fonts"), (std::vector<std::string>{"A", "B", "A", "7", ""}));
    EXPECT_EQ(snapshot.entries("PM_Other"), nullptr);
}

TEST(ProfileSnapshot, RefusesWhatWouldPassItsBound) {
    struct Case {
        std::size_t maxBytes;
        std::vector<Row> rows;
        std::size_t appended;
    };
    const Case cases[] = {
        {10, {{"app", "key", "1234567"}}, 1},                        // exactly the bound
        {10, {{"app", "key", "12345678"}}, 0},                       // one byte over
        {10, {{"app", "k1", "1234"}, {"app", "k2", "12"}, {"app", "k3", ""}}, 2},
        {1 << 20, {{"app", "big", std::string(300 << 10, 'x')}, {"app", "small", "y"}}, 2},  // a block of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        ProfileSnapshot snapshot(c.maxBytes);
        std::size_t appended = 0;
        for (const Row& row : c.rows) {
            if (!snapshot.append(row.app, row.key, row.value, true)) break;
            ++appended;
        }
        EXPECT_EQ(appended, c.appended);
        for (std::size_t i = 0; i < appended; ++i) {
            const ProfileSnapshot::Entry* entry = snapshot.find(c.rows[i].app, c.rows[i].key);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->value, c.rows[i].value);
        }
    }
}

TEST(ProfileSnapshot, RewrittenKeyIsReadAgainAndKeepsItsPlace) {
    ProfileSnapshot snapshot = snapshotOf({{"PM_Cache", "A", "old A"}, {"PM_Cache", "B", "old B"}});
    ASSERT_TRUE(snapshot.rewrite("PM_Cache", "A"));
    ASSERT_TRUE(snapshot.rewrite("PM_Cache", "C"));   // new: appended, as in the profile
    EXPECT_EQ(keysOf(snapshot, "PM_Cache"), (std::vector<std::string>{"A", "B", "C"}));
    for (const char* key : {"A", "C"}) {
        const ProfileSnapshot::Entry* entry = snapshot.find("PM_Cache", key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_TRUE(entry->rewritten) << key;
        EXPECT_TRUE(entry->value.empty()) << key;
    }
    EXPECT_FALSE(snapshot.find("PM_Cache", "B")->rewritten);
    // A rewrite that would pass the bound is refused: the store then drops
    // the snapshot.
    ProfileSnapshot full = snapshotOf({{"app", "key", "12345"}}, 8);
    EXPECT_FALSE(full.rewrite("app", "other"));
}

TEST(ProfileSnapshot, AnUncopiedValueIsReadFromTheProfile) {
    ProfileSnapshot snapshot(1 << 20);
    ASSERT_TRUE(snapshot.append("PM_Cache", "A", "handed over elsewhere", true, true));
    const ProfileSnapshot::Entry* entry = snapshot.find("PM_Cache", "A");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->rewritten);
    EXPECT_TRUE(entry->value.empty());
}

TEST(ProfileSnapshot, LargeProfileHoldsRegistrationsAndRecords) {
    // All the registrations, or the first of them only (as far as a key
    // list reaches, to the row of rowid 7).
    for (const bool prefix : {false, true}) {
        SCOPED_TRACE(prefix ? "the first registrations" : "every registration");
        ProfileSnapshot snapshot = snapshotOf({{"PM_Fonts", "A", "a.ttf"}, {"PM_Fonts", "B", "b.ttf"}});
        ASSERT_TRUE(snapshot.append("PM_Cache", "A", "", true, true));
        snapshot.holdsOnly("PM_Fonts", "PM_Cache", prefix ? std::optional<std::int64_t>(7) : std::nullopt);
        EXPECT_EQ(snapshot.prefixEnd("PM_Fonts"), prefix ? std::optional<std::int64_t>(7) : std::nullopt);
        EXPECT_EQ(snapshot.prefixEnd("PM_Cache"), std::nullopt);
        struct Case {
            const char* app;
            const char* key;
            bool holdsAll;
            bool knowsAbsent;
        };
        const Case cases[] = {
            {"PM_Fonts", "A", !prefix, !prefix},
            {"PM_Fonts", "Z", !prefix, !prefix},  // not registered, or registered after the first: the profile's
            {"PM_Cache", "A", false, true},
            {"PM_Cache", "B", false, true},       // registered, no record: absent
            {"PM_Cache", "Z", false, false},      // a record no registration held names: the profile's to answer
            {"PM_Other", "A", false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.app) + "/" + c.key);
            EXPECT_EQ(snapshot.holdsAllOf(c.app), c.holdsAll);
            EXPECT_EQ(snapshot.knowsAbsent(c.app, c.key), c.knowsAbsent);
        }
    }
}
