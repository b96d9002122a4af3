/* fbterm's Config, as its font code uses it: font-names from $FBTERM_FONT,
 * font-size 16, nothing else set. */
#include "type.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
struct Config {
    static Config *instance() { static Config config; return &config; }
    void getOption(const s8 *key, s8 *value, u32 length) {
        const char *font = strcmp(key, "font-names") == 0 ? getenv("FBTERM_FONT") : 0;
        snprintf(value, length, "%s", font ? font : "");
    }
    void getOption(const s8 *key, u32 &value) { if (strcmp(key, "font-size") == 0) value = 16; }
    void getOption(const s8 *, bool &) {}
};
