// Standard output, checked. Scripts read what the tool prints: a write that
// fails (a full disk, a reader that went away) must end the tool with an
// error, never with the status of a command that seemed to succeed.
#pragma once

#include <string>

namespace quelldex::tool {

// While it lives, std::cout writes to standard output through a buffer of
// its own that remembers the first write that failed, and why; after a
// failure, nothing more is written.
class CheckedOutput {
public:
    CheckedOutput();
    ~CheckedOutput();
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Writes out what is buffered and gives `status` back when everything
    // printed was written. Otherwise it says so in one line on standard
    // error (a failure to write that line cannot be told) and gives 1.
    int finish(int status);
};

// Said by a command once its change to the profile is committed, in words
// ("the registrations are committed"): should its output fail after that,
// the error says that the change stands all the same.
void noteCommitted(const std::string& what);

}  // namespace quelldex::tool
