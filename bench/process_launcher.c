/* Starts one program for the whole-process cases, from a process far
 * smaller than the benchmark. A child's largest resident set (ru_maxrss)
 * counts the copy of its parent that fork() makes, which exec() then drops:
 * forked from the benchmark, whose copy is megabytes, every client and
 * floor "peaked" at the benchmark's size. Forked from this program, the
 * copy is a few pages, below any program's own peak, so that ru_maxrss is
 * the program's own, as /usr/bin/time shows it.
 *   process_launcher FD PROGRAM
 * runs PROGRAM (no arguments, this environment), waits for it and writes
 * "<user ns> <system ns> <largest resident set KiB> <wait status>\n" to the
 * descriptor FD. Exits 0 when it could, whatever the program's status. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

/* Appends the decimal digits of `value` and a separator at `at`. */
static char* appendNumber(char* at, unsigned long long value, char separator) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) *at++ = digits[--count];
    *at++ = separator;
    return at;
}

static unsigned long long nanoseconds(const struct timeval* t) {
    return (unsigned long long)t->tv_sec * 1000000000ULL + (unsigned long long)t->tv_usec * 1000ULL;
}

int main(int argc, char** argv) {
    char* arguments[2];
    char line[128];
    char* end = line;
    struct rusage usage;
    int status = 0, fd;
    pid_t child;
    if (argc != 3) return 2;
    fd = atoi(argv[1]);
    /* The program is not handed the report's descriptor. */
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return 2;
    arguments[0] = argv[2];
    arguments[1] = 0;
    child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execve(argv[2], arguments, environ);
        _exit(127);
    }
    while (wait4(child, &status, 0, &usage) != child)
        if (errno != EINTR) return 2;
    end = appendNumber(end, nanoseconds(&usage.ru_utime), ' ');
    end = appendNumber(end, nanoseconds(&usage.ru_stime), ' ');
    end = appendNumber(end, (unsigned long long)usage.ru_maxrss, ' ');
    end = appendNumber(end, (unsigned long long)(unsigned)status, '\n');
    return write(fd, line, (size_t)(end - line)) == end - line ? 0 : 2;
}
