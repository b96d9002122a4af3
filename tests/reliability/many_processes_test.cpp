// Many processes on one profile: start-ups all at once, start-ups killed
// in the middle, and registrations changing while others start up.
#include "reliability_support.hpp"

#include "platform/profile_maintenance.hpp"

#ifdef QUELLDEX_TOOL_RUNNER
#include "tool_runner.hpp"
#endif

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using platform::HINI_USERPROFILE;

// Child processes that start together: each waits until the parent opens
// the gate, runs `body` and exits with its answer (0: all well).
class Children {
public:
    Children() {
        if (pipe(gate_) != 0) throw std::runtime_error("pipe failed");
    }
    ~Children() {
        openGate();
        for (pid_t pid : pids_) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    }

    template <typename Body> pid_t spawn(Body body) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            close(gate_[1]);
            char byte;
            while (read(gate_[0], &byte, 1) < 0) {
            }
            _exit(body());
        }
        pids_.push_back(pid);
        return pid;
    }

    void openGate() {
        if (gate_[1] >= 0) close(gate_[1]);
        gate_[1] = -1;
    }

    // Exit codes of every child, in spawn order; -1 for a child killed.
    std::vector<int> wait() {
        openGate();
        std::vector<int> codes;
        for (pid_t pid : pids_) {
            int status = 0;
            waitpid(pid, &status, 0);
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        pids_.clear();
        return codes;
    }

private:
    int gate_[2] = {-1, -1};
    std::vector<pid_t> pids_;
};

std::vector<CatalogueFont> installFonts(TestProfile& profile, std::size_t count) {
    std::vector<CatalogueFont> fonts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "Family " + std::to_string(i);
        const std::string path = profile.installFont(name, "font" + std::to_string(i) + ".ttf", {name, "Bold"});
        fonts.push_back({path, "FAMILY " + std::to_string(i), "BOLD"});
    }
    return fonts;
}

void expectWholeCache(const TestProfile& profile, std::size_t fonts) {
    const std::vector<std::string> keys = profile.keys(kCacheApp);
    EXPECT_EQ(keys.size(), fonts);
    for (const std::string& key : keys) {
        const std::optional<Bytes> value = profile.value(kCacheApp, key);
        EXPECT_TRUE(value && value->size() == 628u) << key;
    }
    EXPECT_EQ(integrityCheck(profile.file()), "ok");
}

TEST(ManyProcesses, SixteenStartUpsAtOnceColdThenWarm) {
    constexpr int kProcesses = 16;
    TestProfile profile;
    static std::vector<CatalogueFont> expected;
    expected = installFonts(profile, 12);
    for (const char* cache : {"cold", "warm"}) {
        SCOPED_TRACE(std::string(cache) + " cache");
        Children children;
        for (int i = 0; i < kProcesses; ++i)
            children.spawn([] {
                const bool served = FcInit() == FcTrue && catalogueFonts() == expected;
                FcFini();
                return served ? 0 : 1;
            });
        EXPECT_EQ(children.wait(), std::vector<int>(kProcesses, 0));
        expectWholeCache(profile, expected.size());
    }
    reportFigure("processes starting at once", 2 * kProcesses);
}

// A child that starts the library over and over on a cold cache is killed
// at a random moment, fifty times. Each time the profile must open, pass
// its integrity check and serve every font to the next start-up.
TEST(ManyProcesses, KilledDuringColdStarts) {
    constexpr int kKills = 50;
    std::mt19937 random(5);
    std::optional<TestProfile> profile;
    std::vector<CatalogueFont> expected;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Half the kills on a profile in the library's own write-ahead-log
        // form, half on one with the rollback journal of the sqlite3 shell.
        if (kill % (kKills / 2) == 0) {
            profile.reset();
            profile.emplace();
            if (kill == 0) {
                ASSERT_TRUE(platform::profileWriteString(HINI_USERPROFILE, kFontsApp, "Family 0", ""));
            }
            expected = installFonts(*profile, 24);
        }
        Children children;
        const pid_t child = children.spawn([] {
            for (;;) {
                platform::profileDeleteApp(HINI_USERPROFILE, kCacheApp);
                FcInit();
                FcFini();
            }
            return 0;
        });
        children.openGate();
        usleep(static_cast<useconds_t>(random() % 40000));
        ::kill(child, SIGKILL);
        EXPECT_EQ(children.wait(), std::vector<int>{-1});
        ASSERT_EQ(integrityCheck(profile->file()), "ok");
        ASSERT_EQ(FcInit(), FcTrue);
        EXPECT_EQ(catalogueFonts(), expected);
        FcFini();
    }
    reportFigure("start-ups killed", kKills);
}

// How a writer changes a registration: through the profile layer, or by
// running the quelldex tool as a user would. True on success.
struct Changer {
    const char* name;
    bool (*add)(const std::string& key, const std::string& path);
    bool (*remove)(const std::string& key);
};

#ifdef QUELLDEX_TOOL_RUNNER
// The tool, as a user runs it; its errors are shown when it fails.
bool toolSucceeds(const std::vector<std::string>& arguments) {
    const ToolRun run = runTool(std::filesystem::temp_directory_path().string(), arguments);
    if (run.status != 0) std::cerr << run.err;
    return run.status == 0;
}
#endif

const Changer kChangers[] = {
    {"profile layer",
     [](const std::string& key, const std::string& path) {
         return platform::profileWriteString(HINI_USERPROFILE, kFontsApp, key.c_str(), path.c_str());
     },
     [](const std::string& key) { return platform::profileDeleteKey(HINI_USERPROFILE, kFontsApp, key.c_str()); }},
#ifdef QUELLDEX_TOOL_RUNNER
    {"quelldex tool", [](const std::string& key, const std::string& path) { return toolSucceeds({"register", "--key", key, path}); },
     [](const std::string& key) { return toolSucceeds({"unregister", key}); }},
#endif
};

// Writers register new fonts and unregister old ones while other processes
// start up over and over: no change is lost.
TEST(ManyProcesses, RegistrationsChangeDuringStartUps) {
    constexpr int kWriters = 4, kStarters = 6, kChanges = 15;
    long changes = 0;
    for (const Changer& changer : kChangers) {
        SCOPED_TRACE(changer.name);
        TestProfile profile;
        static std::string font;
        static const Changer* change;
        font = profile.addFont("font.ttf", {"Font", "Regular"});
        change = &changer;
        for (int w = 0; w < kWriters; ++w)
            for (int j = 0; j < kChanges; ++j)
                profile.registerFont("old " + std::to_string(w) + "-" + std::to_string(j), font);

        Children children;
        for (int w = 0; w < kWriters; ++w)
            children.spawn([w] {
                for (int j = 0; j < kChanges; ++j) {
                    const std::string suffix = std::to_string(w) + "-" + std::to_string(j);
                    if (!change->add("new " + suffix, font)) return 1;
                    if (!change->remove("old " + suffix)) return 2;
                }
                return 0;
            });
        for (int s = 0; s < kStarters; ++s)
            children.spawn([] {
                for (int round = 0; round < 15; ++round) {
                    if (FcInit() != FcTrue) return 3;
                    FcFini();
                }
                return 0;
            });
        EXPECT_EQ(children.wait(), std::vector<int>(kWriters + kStarters, 0));

        std::set<std::string> expected;
        for (int w = 0; w < kWriters; ++w)
            for (int j = 0; j < kChanges; ++j) expected.insert("new " + std::to_string(w) + "-" + std::to_string(j));
        const std::vector<std::string> keys = profile.keys(kFontsApp);
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
        EXPECT_EQ(integrityCheck(profile.file()), "ok");
        ASSERT_EQ(FcInit(), FcTrue);
        EXPECT_EQ(catalogueFonts().size(), expected.size());
        FcFini();
        changes += kWriters * kChanges * 2;
    }
    reportFigure("registration changes during start-ups", changes);
}

}  // namespace
}  // namespace quelldex::testing
