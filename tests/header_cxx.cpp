// The public header, included from C++ with pedantic warnings as errors.
#include <fontconfig/fontconfig.h>

#include <cstddef>

// Clients have these numbers compiled in, so changing one would break them without an error.
static_assert(sizeof(FcBool) == 4 && FcTrue == 1 && FcFalse == 0);
static_assert(FcResultMatch == 0 && FcResultNoMatch == 1 && FcResultOutOfMemory == 4);
static_assert(FcTypeBool == 4 && FcTypeLangSet == 8 && FcMatchScan == 2);
// Only the order is checked, as the exact offset depends on the word size.
static_assert(offsetof(FcValue, u) > offsetof(FcValue, type));
static_assert(offsetof(FcFontSet, nfont) == 0 && offsetof(FcFontSet, sfont) == 4 && offsetof(FcFontSet, fonts) == 8);
static_assert(offsetof(FcObjectSet, nobject) == 0 && offsetof(FcObjectSet, sobject) == 4 &&
              offsetof(FcObjectSet, objects) == 8);
