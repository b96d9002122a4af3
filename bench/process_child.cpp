#include "process_child.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

namespace quelldex::bench {

ChildCost runChild(const char* program) {
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    // The child's largest resident set counts the copy of this process that
    // fork() makes: the memory that other cases freed (page caches, read
    // buffers) is given back first, so that the copy stays smaller than the
    // client.
    malloc_trim(0);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        execve(program, arguments, environ);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program) + " failed");
    auto ns = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3; };
    return {ns(usage.ru_utime) + ns(usage.ru_stime), static_cast<double>(usage.ru_maxrss)};
}

}  // namespace quelldex::bench
