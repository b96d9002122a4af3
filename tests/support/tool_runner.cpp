#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {

namespace {

std::string readText(const std::string& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Starts `quelldex ARGS...` with standard input from /dev/null and its
// output written to the files named (to /dev/null where null).
pid_t spawnTool(const std::vector<std::string>& args, const char* outFile, const char* errFile) {
    std::vector<char*> argv{const_cast<char*>(QUELLDEX_TOOL_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const auto output = [](const char* file) {
            return open(file ? file : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        };
        const int in = open("/dev/null", O_RDONLY), out = output(outFile), err = output(errFile);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

}  // namespace

pid_t startTool(const std::vector<std::string>& args) { return spawnTool(args, nullptr, nullptr); }

ToolRun runTool(const std::string& scratch, const std::vector<std::string>& args) {
    static std::atomic<unsigned> calls{0};
    const std::string name = scratch + "/tool-" + std::to_string(getpid()) + "-" + std::to_string(calls++);
    const std::string outFile = name + ".out", errFile = name + ".err";
    const pid_t child = spawnTool(args, outFile.c_str(), errFile.c_str());
    ToolRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run " << QUELLDEX_TOOL_PATH;
        return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(outFile);
    run.err = readText(errFile);
    std::error_code ignored;
    std::filesystem::remove(outFile, ignored);
    std::filesystem::remove(errFile, ignored);
    return run;
}

ToolProfile::ToolProfile() { std::filesystem::create_directories(fontsFolder()); }

std::string ToolProfile::font(const std::string& name, const FontNames& names) {
    const std::string path = fontsFolder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeTrueType(path, names);
    return path;
}

std::string ToolProfile::ok(const std::vector<std::string>& args) const {
    const ToolRun result = run(args);
    EXPECT_EQ(result.status, 0) << "quelldex " << ::testing::PrintToString(args) << "\n" << result.err;
    return result.out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::vector<std::string>> cellsOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : linesOf(text)) {
        std::vector<std::string> cells;
        std::size_t at = 0;
        while (at < line.size()) {
            std::size_t gap = line.find("  ", at);
            if (gap == std::string::npos) gap = line.size();
            cells.push_back(line.substr(at, gap - at));
            at = line.find_first_not_of(' ', gap);
            if (at == std::string::npos) break;
        }
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace quelldex::testing
