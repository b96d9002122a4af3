/* A caller of the fcprivate.h macros as Xft's XftListFonts is one: a
 * pattern's list, then an object set's, read from one va_list, in C. */
#include "vap_build.h"

#include <fontconfig/fcprivate.h>

#include <stddef.h>

void vap_build_pattern_then_objects(FcPattern **pattern, FcObjectSet **objects, FcPattern *orig, ...)
{
    va_list va;
    const char *first;

    va_start(va, orig);
    FcPatternVapBuild(*pattern, orig, va);
    first = va_arg(va, const char *);
    FcObjectSetVapBuild(*objects, first, va);
    va_end(va);
}
