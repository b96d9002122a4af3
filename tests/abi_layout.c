/* The public structures' layout, as the System V ABI of each word size lays
 * them out for a C client of this interface. Programs built against any
 * header of the interface read these fields in place (set->nfont,
 * set->fonts[i], value.type, value.u.b), so the header must put each field
 * exactly where such a program looks: a field added, a type widened, or a
 * packing or alignment setting would move it. The figures are the ABIs',
 * written out, not what this compiler happens to give.
 *
 * Compiled as C by a client's rules and with the library's own definitions
 * (the header must not depend on 64-bit file sizes and times), and as C++
 * as the library sees it (abi_layout.cpp). A mismatch stops the build. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

#ifdef __cplusplus
#define LAYOUT_CHECK(condition, message) static_assert(condition, message)
#else
#define LAYOUT_CHECK(condition, message) _Static_assert(condition, message)
#endif

#if defined(__x86_64__) && defined(__LP64__)
/* x86-64: 8-byte pointers; double aligned to 8 inside a structure. */
#define POINTER_SIZE 8
#define VALUE_SIZE 16
#define VALUE_UNION_OFFSET 8
#define SET_SIZE 16
#elif defined(__i386__)
/* i386: 4-byte pointers; double aligned to only 4 inside a structure, so
 * the union follows the type directly and FcValue is 12 bytes. */
#define POINTER_SIZE 4
#define VALUE_SIZE 12
#define VALUE_UNION_OFFSET 4
#define SET_SIZE 12
#endif

#ifdef POINTER_SIZE
LAYOUT_CHECK(sizeof(void *) == POINTER_SIZE, "the word size the figures below are for");

LAYOUT_CHECK(sizeof(FcChar8) == 1 && sizeof(FcChar16) == 2 && sizeof(FcChar32) == 4, "FcChar sizes");
LAYOUT_CHECK(sizeof(FcBool) == 4 && sizeof(FcType) == 4 && sizeof(FcResult) == 4 && sizeof(FcMatchKind) == 4,
             "FcBool and the enumerations are ints");

LAYOUT_CHECK(sizeof(FcValue) == VALUE_SIZE, "FcValue size");
LAYOUT_CHECK(offsetof(FcValue, type) == 0, "FcValue.type offset");
LAYOUT_CHECK(offsetof(FcValue, u) == VALUE_UNION_OFFSET, "FcValue.u offset");
LAYOUT_CHECK(sizeof(((FcValue *)0)->u) == 8, "FcValue.u size: a double");

LAYOUT_CHECK(sizeof(FcFontSet) == SET_SIZE, "FcFontSet size");
LAYOUT_CHECK(offsetof(FcFontSet, nfont) == 0, "FcFontSet.nfont offset");
LAYOUT_CHECK(offsetof(FcFontSet, sfont) == 4, "FcFontSet.sfont offset");
LAYOUT_CHECK(offsetof(FcFontSet, fonts) == 8, "FcFontSet.fonts offset");

LAYOUT_CHECK(sizeof(FcObjectSet) == SET_SIZE, "FcObjectSet size");
LAYOUT_CHECK(offsetof(FcObjectSet, nobject) == 0, "FcObjectSet.nobject offset");
LAYOUT_CHECK(offsetof(FcObjectSet, sobject) == 4, "FcObjectSet.sobject offset");
LAYOUT_CHECK(offsetof(FcObjectSet, objects) == 8, "FcObjectSet.objects offset");
#endif

/* ISO C wants something in a translation unit. */
int quelldexAbiLayoutChecked(void);
int quelldexAbiLayoutChecked(void) { return 1; }
