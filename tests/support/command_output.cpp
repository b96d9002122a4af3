/*
 * Runs a shell command through popen() and gathers what it prints into one string, with pclose()
 * waiting for the command on return.
 */
#include "command_output.hpp"

#include <array>
#include <cstdio>
#include <memory>

namespace quelldex::testing {

std::string commandOutput(const std::string& command) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "popen failed";
    std::array<char, 512> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe.get())) output += chunk.data();
    return output;
}

}  // namespace quelldex::testing
