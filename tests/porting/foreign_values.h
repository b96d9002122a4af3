/* Calls made as a C caller makes them, with an int that C lets stand in an
 * enum (foreign_values.c). */
#ifndef QUELLDEX_TESTS_FOREIGN_VALUES_H
#define QUELLDEX_TESTS_FOREIGN_VALUES_H

#include <fontconfig/fontconfig.h>

#ifdef __cplusplus
extern "C" {
#endif

/* FcPatternAdd of a value whose type field holds `type`, its text "Fixture Sans". */
FcBool addValueOfType(FcPattern *p, const char *object, int type, FcBool append);

/* FcPatternBuild of a bold weight, then "family" with `type` and "Fixture Sans". */
FcPattern *buildValueOfType(int type);

/* FcConfigGetFonts of the set `set`. */
FcFontSet *fontsOfSet(int set);

#ifdef __cplusplus
}
#endif

#endif
