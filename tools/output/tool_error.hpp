// How a command ends when it cannot do what it was asked: the exit status
// and the one line that tells the user what went wrong and with which thing.
#pragma once

#include <stdexcept>
#include <string>

namespace quelldex::tool {

enum ExitStatus : int {
    kDone = 0,
    kNothingFound = 1,  // no match, nothing listed, a file or key refused
    kUsageError = 2,
};

class ToolError : public std::runtime_error {
public:
    ToolError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
    ExitStatus status() const noexcept { return status_; }

private:
    ExitStatus status_;
};

}  // namespace quelldex::tool
