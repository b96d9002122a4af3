// I/O faults at every point: a cold start, a warm start, a registration as
// the tool writes it, and a prune of the name cache, each run with the
// first read (write, sync, lock) of SQLite failing, then the second, and so
// on until a run in which none failed. After every run the profile passes
// SQLite's integrity check, no registration is lost, and the next start-up
// serves every font. A disk that fills during a cold start's cache writes
// ends that one transaction: the start-up still serves every font.
#include "io_faults.hpp"
#include "reliability_support.hpp"

#include "platform/profile_maintenance.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

namespace quelldex::testing {
namespace {

using io::ArmedIoFaults;
using io::Call;
using io::IoPlan;
using platform::HINI_USERPROFILE;

class IoFaults : public ::testing::Test {
protected:
    void SetUp() override {
        io::installIoFaults();
        for (int i = 0; i < 4; ++i) {
            const std::string key = "Font " + std::to_string(i);
            const std::string path = profile_.addFont("font" + std::to_string(i) + ".ttf", {key, "Regular"});
            ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, key.c_str(), path.c_str()));
            keys_.push_back(key);
        }
        extra_ = profile_.addFont("extra.ttf", {"Extra", "Bold"});
        ASSERT_EQ(FcInit(), FcTrue);
        all_ = catalogueFonts();
        FcFini();
        ASSERT_EQ(all_.size(), 4u);
        for (const std::string& key : keys_) records_[key] = *profile_.value(kCacheApp, key);
    }

    void clearCache() { ASSERT_TRUE(platform::profileDeleteApp(HINI_USERPROFILE, kCacheApp)); }

    // A start-up with `plan` armed: it serves some of the fonts, all when no
    // fault was injected, and every record it leaves is whole.
    void startUnder(IoPlan plan) {
        {
            ArmedIoFaults armed(plan);
            EXPECT_EQ(FcInit(), FcTrue);
        }
        const std::vector<CatalogueFont> served = catalogueFonts();
        FcFini();
        EXPECT_TRUE(isSubsequence(served, all_)) << ::testing::PrintToString(served);
        if (io::ioFaultsInjected() == 0) {
            EXPECT_EQ(served, all_);
        }
        expectWholeRecords();
    }

    void expectWholeRecords() {
        for (const std::string& key : profile_.keys(kCacheApp)) {
            const std::optional<Bytes> value = profile_.value(kCacheApp, key);
            ASSERT_TRUE(value) << key;
            if (records_.count(key)) {
                EXPECT_EQ(*value, records_[key]) << key;
            }
        }
    }

    // What must hold after every run, faulted or not.
    void expectRecovered() {
        EXPECT_EQ(integrityCheck(profile_.file()), "ok");
        const std::vector<std::string> keys = profile_.keys(kFontsApp);
        for (const std::string& key : keys_) EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
        ASSERT_EQ(FcInit(), FcTrue);
        EXPECT_EQ(catalogueFonts(), all_);
        FcFini();
        expectWholeRecords();
    }

    // Runs step(plan) with the k-th call of `call`'s kind failing, k = 1,
    // 2, ... until a run without a fault; returns the points exercised.
    long failEachCallInTurn(const std::string& name, Call call, const std::function<void(IoPlan)>& step) {
        long k = 1;
        for (;; ++k) {
            SCOPED_TRACE(std::string(io::nameOf(call)) + " " + std::to_string(k) + " failing");
            step(IoPlan{call, k});
            const bool faulted = io::ioFaultsInjected() > 0;
            expectRecovered();
            if (!faulted || ::testing::Test::HasFailure()) break;
        }
        reportFigure(std::string("I/O fault points, ") + name + ", " + io::nameOf(call), k - 1);
        return k - 1;
    }

    void forEveryCall(const std::string& name, const std::function<void(IoPlan)>& step) {
        for (const Call call : io::kEveryCall) failEachCallInTurn(name, call, step);
    }

    TestProfile profile_;
    std::vector<std::string> keys_;
    std::string extra_;
    std::vector<CatalogueFont> all_;
    std::map<std::string, Bytes> records_;
};

TEST_F(IoFaults, ColdStart) {
    forEveryCall("FcInit, cold cache", [&](IoPlan plan) {
        clearCache();
        startUnder(plan);
    });
}

// Through the profile: the warm-start file that an earlier start-up may
// have kept is removed before each run.
TEST_F(IoFaults, WarmStart) {
    forEveryCall("FcInit, warm cache", [&](IoPlan plan) {
        std::filesystem::remove(profile_.file() + "-warm-start");
        startUnder(plan);
    });
}

// Through the warm-start file, which a start-up keeps once the profile has
// been still for a moment: a fault in telling the profile's state sends the
// start-up to the profile.
TEST_F(IoFaults, WarmStartFromItsFile) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(FcInit(), FcTrue);
    FcFini();
    ASSERT_TRUE(std::filesystem::exists(profile_.file() + "-warm-start"));
    forEveryCall("FcInit, from the warm-start file", [&](IoPlan plan) { startUnder(plan); });
}

// What `quelldex register` writes: one registration, outside a session.
TEST_F(IoFaults, Registration) {
    forEveryCall("a registration", [&](IoPlan plan) {
        bool written;
        {
            ArmedIoFaults armed(plan);
            written = platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Extra", extra_.c_str());
        }
        const std::optional<Bytes> value = profile_.value(kFontsApp, "Extra");
        if (written || io::ioFaultsInjected() == 0) {
            ASSERT_TRUE(value);
            EXPECT_EQ(std::string(value->begin(), value->end()), extra_);
        }
        profile_.remove(kFontsApp, "Extra");
    });
}

// What `quelldex cache --prune` writes: one statement, all or nothing.
TEST_F(IoFaults, CachePrune) {
    forEveryCall("a cache prune", [&](IoPlan plan) {
        for (const char* orphan : {"Gone 1", "Gone 2", "Gone 3"}) profile_.putData(kCacheApp, orphan, Bytes(628, 1));
        bool pruned;
        std::size_t removed = 0;
        {
            ArmedIoFaults armed(plan);
            pruned = platform::profileDeleteKeysNotIn(HINI_USERPROFILE, kCacheApp, kFontsApp, &removed);
        }
        const std::size_t left = profile_.keys(kCacheApp).size();
        if (pruned) {
            EXPECT_EQ(removed, 3u);
            EXPECT_EQ(left, 4u);
        } else {
            EXPECT_TRUE(left == 4u || left == 7u) << left;
        }
        for (const char* orphan : {"Gone 1", "Gone 2", "Gone 3"}) profile_.remove(kCacheApp, orphan);
    });
}

// The disk fills at the k-th write of a cold start, and stays full or has
// room again at the next write: every font is still served, the cache
// writes are one transaction rolled back whole (or committed whole before
// the disk filled), and the failure costs a few flushes, not one per
// record.
TEST_F(IoFaults, DiskFullDuringColdStart) {
    long points = 0, mostSyncs = 0;
    for (const bool staysFull : {true, false})
    for (long k = 1;; ++k, ++points) {
        SCOPED_TRACE("disk full at write " + std::to_string(k) + (staysFull ? " and after" : " only"));
        clearCache();
        {
            ArmedIoFaults armed(IoPlan{Call::Write, k, staysFull, true});
            EXPECT_EQ(FcInit(), FcTrue);
            mostSyncs = std::max(mostSyncs, io::callsSeen(Call::Sync));
        }
        EXPECT_EQ(catalogueFonts(), all_);
        FcFini();
        const std::size_t cached = profile_.keys(kCacheApp).size();
        EXPECT_TRUE(cached == 0 || cached == all_.size()) << cached;
        EXPECT_LE(mostSyncs, 4);
        const bool faulted = io::ioFaultsInjected() > 0;
        expectRecovered();
        if (!faulted || HasFailure()) break;
    }
    reportFigure("disk-full points, FcInit, cold cache, both ways", points);
    reportFigure("most flushes of a cold start on a full disk", mostSyncs);
}

}  // namespace
}  // namespace quelldex::testing

namespace quelldex::testing {
namespace {

// A full disk is named as such, for the tool to tell the user.
TEST_F(IoFaults, AWriteOnAFullDiskFailsAsNoSpace) {
    ArmedIoFaults armed(IoPlan{Call::Write, 1, true, true});
    EXPECT_FALSE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Extra", extra_.c_str()));
    EXPECT_EQ(platform::profileLastFault(), platform::ProfileFault::NoSpace);
}

// The name cache keeps the records of fonts no longer registered; a
// start-up reads the records of the registered fonts through the key index
// and none of the others, so what it reads does not grow with them.
TEST(StartUpCost, FollowsTheFontsNotTheLeftoverRecords) {
    io::installIoFaults();
    TestProfile profile;
    std::vector<CatalogueFont> fonts;
    for (int i = 0; i < 22; ++i) {
        const std::string key = "Font " + std::to_string(i);
        profile.installFont(key, "font" + std::to_string(i) + ".ttf", {key, "Regular"});
    }
    ASSERT_EQ(FcInit(), FcTrue);
    const std::vector<CatalogueFont> all = catalogueFonts();
    FcFini();
    ASSERT_EQ(all.size(), 22u);
    const auto readsOfAWarmStart = [&] {
        long reads;
        {
            ArmedIoFaults counting(IoPlan{});
            EXPECT_EQ(FcInit(), FcTrue);
            reads = io::callsSeen(Call::Read);
        }
        EXPECT_EQ(catalogueFonts(), all);
        FcFini();
        return reads;
    };
    const long without = readsOfAWarmStart();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(profile.file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO profile SELECT 'PM_Fonts_FontConfig_Cache_v1.0', 'Gone ' || i, "
                           "randomblob(628) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const long with = readsOfAWarmStart();
    reportFigure("reads of a warm start of 22 fonts", without);
    reportFigure("reads of a warm start of 22 fonts and 20,000 leftover records", with);
    // The records alone fill about 200 of the profile's 64 KiB pages.
    EXPECT_LE(with, without + 20);
}

}  // namespace
}  // namespace quelldex::testing
