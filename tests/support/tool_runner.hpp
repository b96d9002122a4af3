// Runs the built quelldex program as a user would, and captures what it
// says: the one way every test starts the tool. The child inherits the
// environment, so a TestProfile in the test points it at that test's own
// profile. Built only with the tool (QUELLDEX_TOOL_RUNNER is then defined).
#pragma once

#include "test_profile.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <sys/types.h>
#include <vector>

namespace quelldex::testing {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool did not exit normally
    std::string out, err;
};

// Where the tool's standard output goes: a file that is read back, the
// device that is always full, or a pipe whose reading end is closed (the
// tool ignoring SIGPIPE, so that its writes fail with EPIPE).
enum class ToolOutput { Captured, DeviceFull, ClosedPipe };

// Runs `quelldex ARGS...` and waits for it. The output is captured in files
// of this call's own in `scratch`, a writable folder that must not be among
// the folders being registered, and removed once read; processes running
// the tool at once may share one. Standard error is always captured.
//
// A process that dropped its privileges (runUnprivileged()) may not reach
// the build tree: it runs a copy of the tool and of the library it loads,
// which the runner placed, while the process was root, where every user
// can reach them.
// With `addressSpace`, the tool may map no more than so many bytes
// (RLIMIT_AS): a limit on the memory it takes, which the sanitizers' own
// mappings would exceed.
ToolRun runTool(const std::string& scratch, const std::vector<std::string>& args,
                ToolOutput output = ToolOutput::Captured, std::size_t addressSpace = 0);

// Starts `quelldex ARGS...` without waiting for it (-1 when it could not be
// started); its output goes nowhere.
pid_t startTool(const std::vector<std::string>& args);

// A test's profile with a "fonts" folder for its fixture fonts.
class ToolProfile : public TestProfile {
public:
    ToolProfile();
    std::string fontsFolder() const { return pathOf("fonts"); }
    // Writes a fixture font below the fonts folder (making subfolders) and
    // returns its path.
    std::string font(const std::string& name, const FontNames& names);
    ToolRun run(const std::vector<std::string>& args, std::size_t addressSpace = 0) const {
        return runTool(folder(), args, ToolOutput::Captured, addressSpace);
    }
    // Runs the tool and expects it to succeed; gives its standard output.
    std::string ok(const std::vector<std::string>& args) const;
};

// The lines of a text, without their ends.
std::vector<std::string> linesOf(const std::string& text);

// The words of each line, split at runs of two or more spaces (the tool's
// column gap); single spaces stay inside a cell.
std::vector<std::vector<std::string>> cellsOf(const std::string& text);

}  // namespace quelldex::testing
