/* fbterm's Screen, as its font code uses it: a screen that is not rotated. */
#include "type.h"
struct Screen {
    static Screen *instance() { static Screen screen; return &screen; }
    void rotateRect(u32 &, u32 &, u32 &, u32 &) {}
    void rotatePoint(u32, u32, u32 &, u32 &) {}
};
