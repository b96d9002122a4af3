/* The least work a whole process can do to give the client's answer: it
 * links the C library alone, reads a flat list of the registered fonts
 * (QUELLDEX_BENCH_FLAT_LIST: path, family and style per line, separated by
 * tabs) in one read, takes the status of every listed file, as a start-up
 * must to know its names are still the file's, and picks the first of the
 * best style for the client's request (bold italic DejaVu Sans). Exits 0
 * when it found one. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

int main(void) {
    const char* list = getenv("QUELLDEX_BENCH_FLAT_LIST");
    struct stat status;
    char *text, *line, *best = 0;
    int bestScore = -1, fd;
    if (!list || (fd = open(list, O_RDONLY | O_CLOEXEC)) < 0 || fstat(fd, &status) != 0) return 2;
    text = malloc((size_t)status.st_size + 1);
    if (!text || read(fd, text, (size_t)status.st_size) != status.st_size) return 2;
    close(fd);
    text[status.st_size] = '\0';
    for (line = text; *line;) {
        char* end = strchr(line, '\n');
        char* family = strchr(line, '\t');
        char* style = family ? strchr(family + 1, '\t') : 0;
        if (!end || !style) return 2;
        *end = *family = *style = '\0';
        if (stat(line, &status) == 0 && strcasecmp(family + 1, "DejaVu Sans") == 0) {
            const int score = (strcasestr(style + 1, "bold") != 0) * 2 +
                              (strcasestr(style + 1, "italic") != 0 || strcasestr(style + 1, "oblique") != 0);
            if (score > bestScore) {
                bestScore = score;
                best = line;
            }
        }
        line = end + 1;
    }
    return best ? 0 : 1;
}
