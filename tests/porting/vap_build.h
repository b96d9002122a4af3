/* The fcprivate.h macros, called from C. */
#ifndef QUELLDEX_TEST_VAP_BUILD_H
#define QUELLDEX_TEST_VAP_BUILD_H

#include <fontconfig/fontconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* After `orig`: OBJECT, TYPE, VALUE triples up to a null object, then
 * object names up to a null one. The pattern list is read with
 * FcPatternVapBuild, the names with FcObjectSetVapBuild, from the same
 * va_list. */
void vap_build_pattern_then_objects(FcPattern **pattern, FcObjectSet **objects, FcPattern *orig, ...);

#ifdef __cplusplus
}
#endif

#endif
