// quelldex check-client on every ELF file of the system's library folder
// (/usr/lib/<multiarch>, as `check-client /usr/lib/x86_64-linux-gnu/*`
// gives them, the folders left out, and the files of the system's
// font-configuration library, which is never read: the libraries that need
// it find an empty one of its name first), in the benchmark's process, timed by
// turns with its floor: every byte of those files read once, as cat reads
// them. N is the number of files. One run reads each library once, however
// many of the programs load it and by however many names.
#include "bench_case.hpp"
#include "paired_times.hpp"

#include "commands.hpp"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quelldex::bench {

namespace {

namespace fs = std::filesystem;

bool isElf(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    const bool elf = pread(fd, magic, sizeof magic, 0) == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
    close(fd);
    return elf;
}

// The folder's ELF files and links to them, by name, but the system's
// font-configuration library, which is never read.
const std::vector<std::string>& libraryFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> found;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(QUELLDEX_LIBRARY_FOLDER, error))
            if (entry.path().filename().string().find("fontconfig") == std::string::npos &&
                entry.is_regular_file(error) && isElf(entry.path()))
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }();
    return files;
}

// Floor: each file's bytes read once, in pieces, as cat reads them.
std::size_t readEveryFile(const std::vector<std::string>& files) {
    static std::vector<char> piece(4u << 20);
    std::size_t total = 0;
    for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t got; (got = read(fd, piece.data(), piece.size())) > 0;) total += static_cast<std::size_t>(got);
        close(fd);
    }
    return total;
}

void checkClientTree(benchmark::State& state) {
    const std::vector<std::string>& files = libraryFiles();
    if (files.empty()) {
        state.SkipWithError("no ELF file in " QUELLDEX_LIBRARY_FOLDER);
        return;
    }
    setenv("QUELLDEX_PROFILE", "/nonexistent/quelldex-bench-profile.sqlite", 1);
    // The libraries that need the system's font-configuration library find
    // the empty one of that name first; the other cases' processes do not
    // see it.
    const char* const libraryPath = std::getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> savedPath = libraryPath ? std::optional<std::string>(libraryPath) : std::nullopt;
    setenv("LD_LIBRARY_PATH", QUELLDEX_STAND_IN_FOLDER, 1);
    tool::CheckClientOptions options;
    options.files = files;
    std::ostringstream discarded;
    std::streambuf* const standardOutput = std::cout.rdbuf(discarded.rdbuf());
    std::streambuf* const standardError = std::cerr.rdbuf(discarded.rdbuf());
    PairedTimes times(1);
    for (auto _ : state) {
        discarded.str("");
        times.turn([&] { tool::checkClientCommand(options); },
                   [&] { benchmark::DoNotOptimize(readEveryFile(files)); });
    }
    std::cout.rdbuf(standardOutput);
    std::cerr.rdbuf(standardError);
    if (savedPath) setenv("LD_LIBRARY_PATH", savedPath->c_str(), 1);
    else unsetenv("LD_LIBRARY_PATH");
    if (discarded.str().find("imports") == std::string::npos) state.SkipWithError("check-client read no program");
    times.report(state);
}

}  // namespace

void registerCheckClientTreeBenchmarks() {
    registerCase("check_tree", checkClientTree, {static_cast<int>(libraryFiles().size())});
}

}  // namespace quelldex::bench
