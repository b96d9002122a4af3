#include "tool_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Whether a user who is neither the owner nor in its group may load
// `path`: every folder above it searchable, the file readable and
// executable.
bool othersReach(const fs::path& path) {
    struct stat status;
    for (fs::path folder = path.parent_path();; folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH)) return false;
        if (folder == folder.root_path() || folder.empty()) break;
    }
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IROTH) && (status.st_mode & S_IXOTH);
}

// The tool as a process that dropped its privileges runs it. A build tree
// in a private folder (a clone in `mktemp -d`, root's home) cannot be
// reached by that user: then, while the test process is still root, the
// tool and the libraries it loads are copied into a folder of their own that
// every user may enter, and the child runs the copy, its libraries found
// through LD_LIBRARY_PATH. Removed when the process that made it exits.
class ToolForOthers {
public:
    ToolForOthers() {
        std::vector<fs::path> loaded{QUELLDEX_TOOL_PATH};
#ifdef QUELLDEX_TOOL_LIBRARIES
        for (const char* library : {QUELLDEX_TOOL_LIBRARIES}) loaded.emplace_back(library);
#endif
        if (geteuid() != 0 || std::all_of(loaded.begin(), loaded.end(), othersReach)) return;
        std::string pattern = (fs::temp_directory_path() / "quelldex-tool-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        std::error_code error;
        fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec, error);
        for (const fs::path& file : loaded) {
            const fs::path copy = fs::path(pattern) / file.filename();
            if (!error) fs::copy_file(file, copy, error);
            if (!error) fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec, error);
        }
        folder_ = pattern;
        if (error) ADD_FAILURE() << "cannot copy the tool for an unprivileged user into " << folder_;
    }
    ~ToolForOthers() {
        std::error_code ignored;
        if (!folder_.empty() && getpid() == creator_) fs::remove_all(folder_, ignored);
    }
    ToolForOthers(const ToolForOthers&) = delete;
    ToolForOthers& operator=(const ToolForOthers&) = delete;

    // Empty when the build's own tool is to be run.
    const std::string& folder() const { return folder_; }
    std::string tool() const { return folder_ + "/" + fs::path(QUELLDEX_TOOL_PATH).filename().string(); }

private:
    std::string folder_;
    pid_t creator_ = getpid();
};
const ToolForOthers toolForOthers;

// Starts `quelldex ARGS...` with standard input from /dev/null, standard
// error written to `errFile` and standard output as `output` says (to
// `outFile` when captured; null files are /dev/null).
pid_t spawnTool(const std::vector<std::string>& args, const char* outFile, const char* errFile,
                ToolOutput output = ToolOutput::Captured, std::size_t addressSpace = 0) {
    const bool copied = geteuid() != 0 && !toolForOthers.folder().empty();
    const std::string tool = copied ? toolForOthers.tool() : QUELLDEX_TOOL_PATH;
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Made before fork(): the child only calls what is safe after it.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!copied || std::string_view(*variable).rfind("LD_LIBRARY_PATH=", 0) != 0) variables.emplace_back(*variable);
    if (copied) variables.push_back("LD_LIBRARY_PATH=" + toolForOthers.folder());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (output == ToolOutput::ClosedPipe) {
        if (pipe(pipeEnds) != 0) return -1;
        close(pipeEnds[0]);  // no reader: every write fails
    }
    const pid_t child = fork();
    if (child == 0) {
        const auto opened = [](const char* file) {
            return open(file ? file : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        };
        int out = -1;
        switch (output) {
            case ToolOutput::Captured: out = opened(outFile); break;
            case ToolOutput::DeviceFull: out = open("/dev/full", O_WRONLY); break;
            case ToolOutput::ClosedPipe:
                out = pipeEnds[1];
                signal(SIGPIPE, SIG_IGN);  // kept across exec
                break;
        }
        const int in = open("/dev/null", O_RDONLY), err = opened(errFile);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        const rlimit limit{addressSpace, addressSpace};
        if (addressSpace && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    return child;
}

}  // namespace

pid_t startTool(const std::vector<std::string>& args) { return spawnTool(args, nullptr, nullptr); }

ToolRun runTool(const std::string& scratch, const std::vector<std::string>& args, ToolOutput output,
                std::size_t addressSpace) {
    static std::atomic<unsigned> calls{0};
    const std::string name = scratch + "/tool-" + std::to_string(getpid()) + "-" + std::to_string(calls++);
    const std::string outFile = name + ".out", errFile = name + ".err";
    const pid_t child = spawnTool(args, outFile.c_str(), errFile.c_str(), output, addressSpace);
    ToolRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run " << QUELLDEX_TOOL_PATH;
        return run;
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (output == ToolOutput::Captured) run.out = readText(outFile);
    run.err = readText(errFile);
    std::error_code ignored;
    fs::remove(outFile, ignored);
    fs::remove(errFile, ignored);
    return run;
}

ToolProfile::ToolProfile() { std::filesystem::create_directories(fontsFolder()); }

std::string ToolProfile::font(const std::string& name, const FontNames& names) {
    const std::string path = fontsFolder() + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    writeTrueType(path, names, {}, styleClassification(names.style.value_or("")));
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
