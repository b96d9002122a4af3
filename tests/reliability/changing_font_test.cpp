// Font files that change while they are read: rewritten in place, or
// swapped between a FIFO and a regular file. A start-up must neither die
// of a signal nor block; such a font is served, left out, or read again
// next time.
#include "reliability_support.hpp"

#include "catalogue/catalogue.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 300;

// A real font when the machine has one (a larger file gives FreeType more
// to read while it changes), else a fixture font.
Bytes fontBytes() {
    const char* dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::exists(dejaVu)) return readFile(dejaVu);
    return makeTrueType({"Changing", "Regular"});
}

// Starts the library over and over in a child process. It is forked
// before the test starts its changing thread: a child forked while another
// thread holds an allocator's lock could wait for it for good.
pid_t startStartUps();

// Waits at most `bound` for the child: one that blocks is killed and the
// test fails. True when it exited with 0.
bool waitBounded(pid_t child, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the start-ups did not return within " << bound.count() << " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFSIGNALED(status)) ADD_FAILURE() << "the start-ups died of signal " << WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

pid_t startStartUps() {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < kStarts; ++i) {
            if (!FcInit()) _exit(2);
            FcFini();
        }
        _exit(0);
    }
    return child;
}

// The file truncated, then written again in small pieces, over and over:
// FreeType finds it shorter than its status said, or its tables cut.
void rewriteInPlace(const std::string& path, const Bytes& bytes, const std::atomic<bool>& stop) {
    while (!stop) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) continue;
        for (std::size_t at = 0; at < bytes.size() && !stop;) {
            const std::size_t piece = std::min<std::size_t>(4096, bytes.size() - at);
            const ssize_t written = write(fd, bytes.data() + at, piece);
            if (written <= 0) break;
            at += static_cast<std::size_t>(written);
        }
        close(fd);
    }
}

TEST(ChangingFontFiles, RewrittenInPlaceWhileStartUpsReadIt) {
    TestProfile profile;
    const Bytes bytes = fontBytes();
    const std::string path = profile.pathOf("changing.ttf");
    writeFile(path, bytes);
    profile.registerFont("Changing", path);
    const std::string steady = profile.installFont("Steady", "steady.ttf", {"Steady", "Regular"});

    const pid_t starts = startStartUps();
    std::atomic<bool> stop = false;
    std::thread writer(rewriteInPlace, path, std::cref(bytes), std::cref(stop));
    const bool finished = waitBounded(starts, std::chrono::seconds(60));
    stop = true;
    writer.join();
    EXPECT_TRUE(finished);

    // Once the file stands still, the next start serves it with its names.
    writeFile(path, bytes);
    ASSERT_EQ(FcInit(), FcTrue);
    const std::vector<CatalogueFont> fonts = catalogueFonts();
    FcFini();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].path, path);
    EXPECT_FALSE(fonts[0].family.empty());
    EXPECT_EQ(fonts[1].path, steady);
    reportFigure("start-ups while a font was rewritten in place", kStarts);
}

// The registered path is renamed over, by turns, with a FIFO and with a
// font: a check of the path followed by an open of the path would now and
// then open the FIFO and wait for a writer that never comes.
TEST(ChangingFontFiles, SwappedWithAFifoWhileStartUpsOpenIt) {
    TestProfile profile;
    const std::string path = profile.pathOf("swapped.ttf");
    const std::string fontCopy = profile.pathOf("font.tmp"), fifo = profile.pathOf("fifo.tmp");
    const Bytes bytes = makeTrueType({"Swapped", "Regular"});
    writeFile(path, bytes);
    // Under many keys, so that each start-up opens the path many times.
    for (int i = 0; i < 20; ++i) profile.registerFont("Swapped " + std::to_string(i), path);

    const pid_t starts = startStartUps();
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (bool toFifo = true; !stop; toFifo = !toFifo) {
            if (toFifo) {
                if (mkfifo(fifo.c_str(), 0600) == 0) std::rename(fifo.c_str(), path.c_str());
            } else {
                writeFile(fontCopy, bytes);
                std::rename(fontCopy.c_str(), path.c_str());
            }
        }
    });
    const bool finished = waitBounded(starts, std::chrono::seconds(60));
    stop = true;
    swapper.join();
    EXPECT_TRUE(finished);
    reportFigure("start-ups while a font path was swapped with a FIFO", kStarts);
}

}  // namespace
}  // namespace quelldex::testing
