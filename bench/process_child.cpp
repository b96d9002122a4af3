/*
 * Runs one program through a separate launcher process and turns the launcher's one-line report
 * into a cost. The line comes back over a pipe that is read to its end before the launcher is
 * reaped. Two statuses are then checked, first the launcher's own and then the program's, and a
 * failure of either throws.
 */
#include "process_child.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

extern char** environ;

namespace quelldex::bench {

ChildCost runChild(const char* program) {
    // The report's pipe: its read end stays here, its write end goes to the
    // launcher, which runs `program` and writes its cost.
    int report[2];
    if (::pipe(report) != 0) throw std::runtime_error("cannot make a pipe");
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    // The write end stays open across exec, so its number, passed as text, is all the launcher
    // needs.
    const std::string descriptor = std::to_string(report[1]);
    char* const arguments[] = {const_cast<char*>(QUELLDEX_PROCESS_LAUNCHER), const_cast<char*>(descriptor.c_str()),
                               const_cast<char*>(program), nullptr};
    const pid_t launcher = fork();
    if (launcher < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw std::runtime_error("cannot fork");
    }
    if (launcher == 0) {
        ::close(report[0]);
        execve(QUELLDEX_PROCESS_LAUNCHER, arguments, environ);
        // Skips the exit handlers and stdio buffers copied from the benchmark; 127 then fails the
        // launcher check below.
        _exit(127);
    }
    ::close(report[1]);
    std::string line;
    char buffer[128];
    for (;;) {
        const ssize_t got = ::read(report[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int launched = 0;
    while (waitpid(launcher, &launched, 0) != launcher)
        if (errno != EINTR) throw std::runtime_error("cannot wait for the launcher");
    unsigned long long userNs = 0, systemNs = 0, peakKiB = 0;
    unsigned status = 0;
    if (!WIFEXITED(launched) || WEXITSTATUS(launched) != 0 ||
        std::sscanf(line.c_str(), "%llu %llu %llu %u", &userNs, &systemNs, &peakKiB, &status) != 4)
        throw std::runtime_error(std::string("cannot start ") + program);
    // A raw wait status: a program that exits with 1 arrives as 256, which WEXITSTATUS turns back
    // into 1.
    const int child = static_cast<int>(status);
    if (!WIFEXITED(child) || WEXITSTATUS(child) != 0) throw std::runtime_error(std::string(program) + " failed");
    return {static_cast<double>(userNs + systemNs), static_cast<double>(peakKiB)};
}

}  // namespace quelldex::bench
