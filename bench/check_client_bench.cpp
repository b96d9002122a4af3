// quelldex check-client on a program of 100 MB, in the benchmark's
// process, timed by turns with its floor: the whole file read once, in
// pieces as large as check-client's, and the ends of its strings found.
// N is the program's size in MB. The program is the whole-process client
// with 60 MB of texts and 40 MB of code bytes added by objcopy: the texts
// hold object names, and names that only end longer texts (as "style" ends
// "hintstyle"), so that the code is searched for references to them.
#include "bench_case.hpp"
#include "paired_times.hpp"

#include "commands.hpp"
#include "temporary_folder.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelldex::bench {

namespace {

constexpr int kMegabytes = 100;
constexpr std::size_t kTextBytes = 60u << 20, kCodeBytes = 40u << 20;

void writeTexts(const std::string& file) {
    // The first two stand as they are: "style" and "size" end them, and
    // are searched for in the code. The others are numbered.
    static constexpr const char* kTexts[] = {
        "hintstyle", "pixelsize", "cannot open the font file %s", "family", "Unknown font format",
        "the font has no glyph for U+%04X", "antialias", "font configuration: %s", "weight", "file",
    };
    std::ofstream out(file, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t i = 0; written < kTextBytes; ++i) {
        const std::size_t which = i % std::size(kTexts);
        const std::string text = std::string(kTexts[which]) + (which < 2 ? "" : " " + std::to_string(i));
        out.write(text.c_str(), static_cast<std::streamsize>(text.size() + 1));  // with its NUL
        written += text.size() + 1;
    }
}

void writeCode(const std::string& file) {
    std::mt19937 random(20240601);
    std::vector<std::uint32_t> words(kCodeBytes / 4);
    for (std::uint32_t& word : words) word = random();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(words.data()),
                                                static_cast<std::streamsize>(kCodeBytes));
}

// The program, in a temporary folder removed when the object dies.
class LargeProgram {
public:
    LargeProgram() {
        writeTexts(folder_.path() + "/texts");
        writeCode(folder_.path() + "/code");
        const std::string command = std::string(QUELLDEX_OBJCOPY) + " --add-section .rodata.bench=" + folder_.path() +
                                    "/texts --set-section-flags .rodata.bench=alloc,readonly,data --add-section "
                                    ".text.bench=" + folder_.path() + "/code --set-section-flags "
                                    ".text.bench=alloc,readonly,code " QUELLDEX_PROCESS_CLIENT " " + path() +
                                    " 2>/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("objcopy failed: " + command);
    }
    LargeProgram(const LargeProgram&) = delete;
    LargeProgram& operator=(const LargeProgram&) = delete;

    std::string path() const { return folder_.path() + "/program"; }
    std::string absentProfile() const { return folder_.path() + "/no-profile.sqlite"; }

private:
    TemporaryFolder folder_{"quelldex-check-bench"};
};

const LargeProgram& largeProgram() {
    static const LargeProgram program;
    return program;
}

// Floor: every byte read once through one descriptor, and each NUL found.
std::size_t readEveryByte(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    std::vector<char> piece(4u << 20);
    std::size_t nuls = 0;
    for (off_t at = 0;;) {
        const ssize_t got = pread(fd, piece.data(), piece.size(), at);
        if (got <= 0) break;
        for (const char* p = piece.data(), *end = p + got; (p = static_cast<const char*>(std::memchr(p, 0, end - p)));
             ++p)
            ++nuls;
        at += got;
    }
    close(fd);
    return nuls;
}

void checkClient(benchmark::State& state) {
    const LargeProgram& program = largeProgram();
    // No profile: the case is the reading of the program.
    setenv("QUELLDEX_PROFILE", program.absentProfile().c_str(), 1);
    tool::CheckClientOptions options;
    options.files = {program.path()};
    std::ostringstream discarded;
    std::streambuf* const standardOutput = std::cout.rdbuf(discarded.rdbuf());
    PairedTimes times(1);
    for (auto _ : state) {
        discarded.str("");
        times.turn([&] { tool::checkClientCommand(options); },
                   [&] { benchmark::DoNotOptimize(readEveryByte(program.path())); });
    }
    std::cout.rdbuf(standardOutput);
    if (discarded.str().find("verdict:") == std::string::npos) state.SkipWithError("check-client gave no verdict");
    times.report(state);
}

}  // namespace

void registerCheckClientBenchmarks() { registerCase("check_client", checkClient, {kMegabytes}); }

}  // namespace quelldex::bench
