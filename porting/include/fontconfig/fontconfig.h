/*
 * Quelldex porting library: <fontconfig/fontconfig.h> for programs written
 * against the wider Fontconfig C interface.
 *
 * This is Quelldex's own header (the 24 functions of libquelldex) plus the
 * types, constants and declarations of the calls that the porting library,
 * libquelldex-porting, adds; and it routes 22 of the 24 (all but
 * FcInitReinitialize and FcConfigUptoDate) to that library's definitions,
 * which answer as the wider interface documents, on every registered font's
 * own facts (an implicit start, patterns of any object, lists and sorts
 * that choose by every property, ...). A program keeps its sources and changes
 * only its build flags: `pkg-config --cflags --libs quelldex-porting`, or
 * the CMake target Quelldex::porting. docs/porting.md says what each call
 * does: in full, in part, or inertly, so that programs link and run.
 *
 * This header compiles as C99 and as C++.
 */
#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#define QUELLDEX_PORTING_FONTCONFIG_H

/* Quelldex's header, by its path from this file. A quoted include is looked
 * for first in the including file's own folder, so no include path, and no
 * order of include paths, can put another fontconfig.h (the system's) in
 * its place. The installed copy of this header names the installed layout,
 * include/quelldex/ beside include/quelldex-porting/. */
#include "../../../include/fontconfig/fontconfig.h"
#ifndef QUELLDEX_FONTCONFIG_H
#error "the porting header did not reach Quelldex's own fontconfig.h"
#endif

#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The shared porting library exports the calls this header declares, and
 * nothing else of its own; its build defines QUELLDEX_PORTING_EXPORTS. */
#if defined(QUELLDEX_PORTING_INSIDE) && defined(QUELLDEX_PORTING_EXPORTS)
#pragma GCC visibility push(default)
#endif

/* ---- Version -------------------------------------------------------- */
/* The interface version whose calls and constants this header declares;
 * programs that test FC_VERSION take that version's paths. */
#define FC_MAJOR 2
#define FC_MINOR 13
#define FC_REVISION 1
#define FC_VERSION ((FC_MAJOR * 10000) + (FC_MINOR * 100) + (FC_REVISION))

/* ---- Types ---------------------------------------------------------- */

/* A 2x2 transformation, as the wider interface lays it out. */
struct _FcMatrix {
    double xx, xy, yx, yy;
};

#define FcMatrixInit(m) ((m)->xx = (m)->yy = 1, (m)->xy = (m)->yx = 0)

typedef enum _FcSetName {
    FcSetSystem = 0,
    FcSetApplication = 1
} FcSetName;

/* A list of texts, read with FcStrListNext and freed with FcStrListDone. */
typedef struct _FcStrList FcStrList;

/* A set of texts, each once, in the order they were added. */
typedef struct _FcStrSet FcStrSet;

/* How one language (or set) stands to another: the same, the same language
 * in another territory, or another language. */
typedef enum _FcLangResult {
    FcLangEqual = 0,
    FcLangDifferentCountry = 1,
    FcLangDifferentTerritory = 1,
    FcLangDifferentLang = 2
} FcLangResult;

/* The byte order of UTF-16 text (FcUtf16ToUcs4, FcUtf16Len). */
typedef enum _FcEndian {
    FcEndianBig,
    FcEndianLittle
} FcEndian;

/* A set of code points that a font may draw as blank. Kept for older
 * programs: no call reads one. */
typedef struct _FcBlanks FcBlanks;

/* An object name and the type of its values, for
 * FcNameRegisterObjectTypes. */
typedef struct _FcObjectType {
    const char *object;
    FcType type;
} FcObjectType;

/* The third value of an FcBool: a request that accepts either answer. */
#define FcDontCare 2

/* ---- More object names ------------------------------------------------ */
/* They compile so that programs build; docs/porting.md says which are
 * answered. */

#define FC_FAMILYLANG "familylang"
#define FC_STYLELANG "stylelang"
#define FC_FULLNAMELANG "fullnamelang"
#define FC_ASPECT "aspect"
#define FC_VERTICAL_LAYOUT "verticallayout"
#define FC_GLOBAL_ADVANCE "globaladvance"
#define FC_FT_FACE "ftface"
#define FC_RASTERIZER "rasterizer"
#define FC_COLOR "color"
#define FC_VARIABLE "variable"
#define FC_SCALE "scale"
#define FC_SYMBOL "symbol"
#define FC_MINSPACE "minspace"
#define FC_CHAR_WIDTH "charwidth"
#define FC_CHAR_HEIGHT "charheight"
#define FC_MATRIX "matrix"
#define FC_FONTVERSION "fontversion"
#define FC_CAPABILITY "capability"
#define FC_FONTFORMAT "fontformat"
#define FC_EMBOLDEN "embolden"
#define FC_EMBEDDED_BITMAP "embeddedbitmap"
#define FC_DECORATIVE "decorative"
#define FC_LCD_FILTER "lcdfilter"
#define FC_FONT_FEATURES "fontfeatures"
#define FC_FONT_VARIATIONS "fontvariations"
#define FC_NAMELANG "namelang"
#define FC_PRGNAME "prgname"
#define FC_HASH "hash"
#define FC_FONT_HAS_HINT "fonthashint"
#define FC_ORDER "order"
#define FC_DESKTOP_NAME "desktop"

/* ---- More constants --------------------------------------------------- */

#define FC_RGBA_UNKNOWN 0
#define FC_RGBA_RGB 1
#define FC_RGBA_BGR 2
#define FC_RGBA_VRGB 3
#define FC_RGBA_VBGR 4
#define FC_RGBA_NONE 5

#define FC_LCD_NONE 0
#define FC_LCD_DEFAULT 1
#define FC_LCD_LIGHT 2
#define FC_LCD_LEGACY 3

#define FC_CHARSET_MAP_SIZE (256 / 32)
#define FC_CHARSET_DONE ((FcChar32)-1)
#define FC_UTF8_MAX_LEN 6

/* ---- Start-up and configurations ---------------------------------------- */
/* There is one set of fonts, the registered ones: every configuration
 * object serves it, and the calls that take one ignore it. The calls that
 * need the fonts start the library (FcInit) when it has not started. */

FcConfig *FcInitLoadConfig(void) FcNothrow;
FcConfig *FcInitLoadConfigAndFonts(void) FcNothrow;
FcBool FcInitBringUptoDate(void) FcNothrow;
int FcGetVersion(void) FcNothrow;

FcConfig *FcConfigCreate(void) FcNothrow;
FcConfig *FcConfigReference(FcConfig *config) FcNothrow;
void FcConfigDestroy(FcConfig *config) FcNothrow;
FcConfig *FcConfigGetCurrent(void) FcNothrow;
FcBool FcConfigSetCurrent(FcConfig *config) FcNothrow;
FcBool FcConfigBuildFonts(FcConfig *config) FcNothrow;
FcFontSet *FcConfigGetFonts(FcConfig *config, FcSetName set) FcNothrow;
FcStrList *FcConfigGetFontDirs(FcConfig *config) FcNothrow;
int FcConfigGetRescanInterval(FcConfig *config) FcNothrow;
FcBool FcConfigSetRescanInterval(FcConfig *config, int rescanInterval) FcNothrow;
FcBool FcConfigAppFontAddFile(FcConfig *config, const FcChar8 *file) FcNothrow;
FcBool FcConfigAppFontAddDir(FcConfig *config, const FcChar8 *dir) FcNothrow;
void FcConfigAppFontClear(FcConfig *config) FcNothrow;
FcBool FcConfigParseAndLoad(FcConfig *config, const FcChar8 *file, FcBool complain) FcNothrow;
FcBool FcConfigParseAndLoadFromMemory(FcConfig *config, const FcChar8 *buffer, FcBool complain) FcNothrow;

FcBool FcConfigSubstituteWithPat(FcConfig *config, FcPattern *p, FcPattern *p_pat, FcMatchKind kind) FcNothrow;
FcBlanks *FcConfigGetBlanks(FcConfig *config) FcNothrow;

/* ---- String sets and lists ------------------------------------------- */

FcStrSet *FcStrSetCreate(void) FcNothrow;
FcBool FcStrSetMember(FcStrSet *set, const FcChar8 *s) FcNothrow;
FcBool FcStrSetEqual(FcStrSet *sa, FcStrSet *sb) FcNothrow;
FcBool FcStrSetAdd(FcStrSet *set, const FcChar8 *s) FcNothrow;
FcBool FcStrSetAddFilename(FcStrSet *set, const FcChar8 *s) FcNothrow;
FcBool FcStrSetDel(FcStrSet *set, const FcChar8 *s) FcNothrow;
void FcStrSetDestroy(FcStrSet *set) FcNothrow;
FcStrList *FcStrListCreate(FcStrSet *set) FcNothrow;
FcChar8 *FcStrListNext(FcStrList *list) FcNothrow;
void FcStrListFirst(FcStrList *list) FcNothrow;
void FcStrListDone(FcStrList *list) FcNothrow;

/* ---- Patterns ------------------------------------------------------- */
/* A pattern holds any object with a list of typed values; a listed, sorted
 * or matched font's holds what the font's own file says of itself. */

FcPattern *FcNameParse(const FcChar8 *name) FcNothrow;
FcChar8 *FcNameUnparse(FcPattern *pat) FcNothrow;
FcBool FcNameConstant(const FcChar8 *string, int *result) FcNothrow;
FcBool FcNameRegisterObjectTypes(const FcObjectType *types, int ntype) FcNothrow;
FcBool FcNameUnregisterObjectTypes(const FcObjectType *types, int ntype) FcNothrow;
void FcPatternPrint(const FcPattern *p) FcNothrow;

FcPattern *FcPatternBuild(FcPattern *p, ...) FcNothrow;
FcPattern *FcPatternVaBuild(FcPattern *p, va_list va) FcNothrow;
FcPattern *FcPatternDuplicate(const FcPattern *p) FcNothrow;
void FcPatternReference(FcPattern *p) FcNothrow;
FcBool FcPatternEqual(const FcPattern *pa, const FcPattern *pb) FcNothrow;
FcBool FcPatternEqualSubset(const FcPattern *pa, const FcPattern *pb, const FcObjectSet *os) FcNothrow;
FcBool FcPatternAdd(FcPattern *p, const char *object, FcValue value, FcBool append) FcNothrow;
FcBool FcPatternAddWeak(FcPattern *p, const char *object, FcValue value, FcBool append) FcNothrow;
FcBool FcPatternRemove(FcPattern *p, const char *object, int id) FcNothrow;
FcPattern *FcPatternFilter(FcPattern *p, const FcObjectSet *os) FcNothrow;
FcChar32 FcPatternHash(const FcPattern *p) FcNothrow;
FcBool FcPatternAddCharSet(FcPattern *p, const char *object, const FcCharSet *c) FcNothrow;
FcResult FcPatternGetCharSet(const FcPattern *p, const char *object, int n, FcCharSet **c) FcNothrow;
FcBool FcPatternAddMatrix(FcPattern *p, const char *object, const FcMatrix *m) FcNothrow;
FcBool FcPatternAddLangSet(FcPattern *p, const char *object, const FcLangSet *ls) FcNothrow;
FcResult FcPatternGetLangSet(const FcPattern *p, const char *object, int n, FcLangSet **ls) FcNothrow;
FcResult FcPatternGetMatrix(const FcPattern *p, const char *object, int n, FcMatrix **m) FcNothrow;

FcPattern *FcFontRenderPrepare(FcConfig *config, FcPattern *pat, FcPattern *font) FcNothrow;

/* Lists, matches and sorts over font sets a program hands in (such as
 * FcConfigGetFonts' system set), chosen as FcFontList, FcFontMatch and
 * FcFontSort choose over the served fonts. */
FcFontSet *FcFontSetList(FcConfig *config, FcFontSet **sets, int nsets, FcPattern *p, FcObjectSet *os) FcNothrow;
FcPattern *FcFontSetMatch(FcConfig *config, FcFontSet **sets, int nsets, FcPattern *p, FcResult *result) FcNothrow;
FcFontSet *FcFontSetSort(FcConfig *config, FcFontSet **sets, int nsets, FcPattern *p, FcBool trim, FcCharSet **csp,
                         FcResult *result) FcNothrow;

/* ---- Object sets and font sets ---------------------------------------- */

FcObjectSet *FcObjectSetCreate(void) FcNothrow;
FcBool FcObjectSetAdd(FcObjectSet *os, const char *object) FcNothrow;
FcObjectSet *FcObjectSetVaBuild(const char *first, va_list va) FcNothrow;

/* A set that FcFontSetDestroy frees: the set and its `fonts` array come
 * from the C runtime's heap, and the set owns every pattern added. */
FcFontSet *FcFontSetCreate(void) FcNothrow;
FcBool FcFontSetAdd(FcFontSet *s, FcPattern *font) FcNothrow;

/* ---- Character sets --------------------------------------------------- */
/* The sets a program builds itself, and a served font's (its character
 * map's code points), which is constant: the calls that change a set refuse
 * it. */

FcCharSet *FcCharSetCreate(void) FcNothrow;
FcCharSet *FcCharSetNew(void) FcNothrow;
void FcCharSetDestroy(FcCharSet *fcs) FcNothrow;
FcCharSet *FcCharSetCopy(FcCharSet *src) FcNothrow;
FcBool FcCharSetAddChar(FcCharSet *fcs, FcChar32 ucs4) FcNothrow;
FcBool FcCharSetDelChar(FcCharSet *fcs, FcChar32 ucs4) FcNothrow;
FcBool FcCharSetHasChar(const FcCharSet *fcs, FcChar32 ucs4) FcNothrow;
FcChar32 FcCharSetCount(const FcCharSet *a) FcNothrow;
FcBool FcCharSetEqual(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcBool FcCharSetIsSubset(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcChar32 FcCharSetIntersectCount(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcChar32 FcCharSetSubtractCount(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcCharSet *FcCharSetIntersect(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcCharSet *FcCharSetUnion(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcCharSet *FcCharSetSubtract(const FcCharSet *a, const FcCharSet *b) FcNothrow;
FcBool FcCharSetMerge(FcCharSet *a, const FcCharSet *b, FcBool *changed) FcNothrow;
FcChar32 FcCharSetFirstPage(const FcCharSet *a, FcChar32 map[FC_CHARSET_MAP_SIZE], FcChar32 *next) FcNothrow;
FcChar32 FcCharSetNextPage(const FcCharSet *a, FcChar32 map[FC_CHARSET_MAP_SIZE], FcChar32 *next) FcNothrow;

/* ---- Blanks ----------------------------------------------------------- */

FcBlanks *FcBlanksCreate(void) FcNothrow;
void FcBlanksDestroy(FcBlanks *b) FcNothrow;
FcBool FcBlanksAdd(FcBlanks *b, FcChar32 ucs4) FcNothrow;
FcBool FcBlanksIsMember(FcBlanks *b, FcChar32 ucs4) FcNothrow;

/* ---- Language sets ---------------------------------------------------- */
/* The languages are those of Unicode CLDR's exemplar characters
 * (docs/languages.md); a font's "lang" holds those its characters cover. */

FcLangSet *FcLangSetCreate(void) FcNothrow;
void FcLangSetDestroy(FcLangSet *ls) FcNothrow;
FcLangSet *FcLangSetCopy(const FcLangSet *ls) FcNothrow;
FcBool FcLangSetAdd(FcLangSet *ls, const FcChar8 *lang) FcNothrow;
FcBool FcLangSetDel(FcLangSet *ls, const FcChar8 *lang) FcNothrow;
FcLangResult FcLangSetHasLang(const FcLangSet *ls, const FcChar8 *lang) FcNothrow;
FcLangResult FcLangSetCompare(const FcLangSet *lsa, const FcLangSet *lsb) FcNothrow;
FcBool FcLangSetContains(const FcLangSet *lsa, const FcLangSet *lsb) FcNothrow;
FcBool FcLangSetEqual(const FcLangSet *lsa, const FcLangSet *lsb) FcNothrow;
FcChar32 FcLangSetHash(const FcLangSet *ls) FcNothrow;
FcStrSet *FcLangSetGetLangs(const FcLangSet *ls) FcNothrow;
FcLangSet *FcLangSetUnion(const FcLangSet *a, const FcLangSet *b) FcNothrow;
FcLangSet *FcLangSetSubtract(const FcLangSet *a, const FcLangSet *b) FcNothrow;
FcChar8 *FcLangNormalize(const FcChar8 *lang) FcNothrow;
const FcCharSet *FcLangGetCharSet(const FcChar8 *lang) FcNothrow;
FcStrSet *FcGetLangs(void) FcNothrow;

/* ---- Weights ---------------------------------------------------------- */

int FcWeightFromOpenType(int ot_weight) FcNothrow;
double FcWeightFromOpenTypeDouble(double ot_weight) FcNothrow;
int FcWeightToOpenType(int fc_weight) FcNothrow;
double FcWeightToOpenTypeDouble(double fc_weight) FcNothrow;

/* ---- Matrices --------------------------------------------------------- */

FcMatrix *FcMatrixCopy(const FcMatrix *mat) FcNothrow;
FcBool FcMatrixEqual(const FcMatrix *mat1, const FcMatrix *mat2) FcNothrow;
void FcMatrixMultiply(FcMatrix *result, const FcMatrix *a, const FcMatrix *b) FcNothrow;
void FcMatrixRotate(FcMatrix *m, double c, double s) FcNothrow;
void FcMatrixScale(FcMatrix *m, double sx, double sy) FcNothrow;
void FcMatrixShear(FcMatrix *m, double sh, double sv) FcNothrow;

/* ---- Texts ------------------------------------------------------------ */

int FcUtf8ToUcs4(const FcChar8 *src, FcChar32 *dst, int len) FcNothrow;
int FcUcs4ToUtf8(FcChar32 ucs4, FcChar8 dest[FC_UTF8_MAX_LEN]) FcNothrow;
FcBool FcUtf8Len(const FcChar8 *string, int len, int *nchar, int *wchar) FcNothrow;
int FcUtf16ToUcs4(const FcChar8 *src, FcEndian endian, FcChar32 *dst, int len) FcNothrow;
FcBool FcUtf16Len(const FcChar8 *string, FcEndian endian, int len, int *nchar, int *wchar) FcNothrow;
int FcStrCmp(const FcChar8 *s1, const FcChar8 *s2) FcNothrow;
int FcStrCmpIgnoreCase(const FcChar8 *s1, const FcChar8 *s2) FcNothrow;
FcChar8 *FcStrCopy(const FcChar8 *s) FcNothrow;
void FcStrFree(FcChar8 *s) FcNothrow;

/* ---- Calls of libquelldex, routed through the porting library ----------- */
/* Every call of the 24 that takes or makes a pattern, a font set or an
 * object set, and the start and the stop, is declared again here with the
 * symbol name of the porting library's own definition, so that a ported
 * program's calls reach the porting library, which answers them as the
 * wider interface documents. No macro is defined: a program may name its
 * own variables, function pointers, wrappers or macros after the calls, as
 * it could before it was ported. The porting library's own sources define
 * QUELLDEX_PORTING_INSIDE to reach the library's calls themselves. */
/* Declared twice on purpose: a build with -Wredundant-decls (Pango's) is
 * not told so. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wredundant-decls"
#ifdef QUELLDEX_PORTING_INSIDE
FcBool quelldex_porting_FcInit(void) FcNothrow;
void quelldex_porting_FcFini(void) FcNothrow;
FcPattern *quelldex_porting_FcPatternCreate(void) FcNothrow;
void quelldex_porting_FcPatternDestroy(FcPattern *p) FcNothrow;
FcBool quelldex_porting_FcPatternAddInteger(FcPattern *p, const char *object, int i) FcNothrow;
FcBool quelldex_porting_FcPatternAddDouble(FcPattern *p, const char *object, double d) FcNothrow;
FcBool quelldex_porting_FcPatternAddString(FcPattern *p, const char *object, const FcChar8 *s) FcNothrow;
FcBool quelldex_porting_FcPatternAddBool(FcPattern *p, const char *object, FcBool b) FcNothrow;
FcBool quelldex_porting_FcPatternDel(FcPattern *p, const char *object) FcNothrow;
FcResult quelldex_porting_FcPatternGet(const FcPattern *p, const char *object, int id, FcValue *v) FcNothrow;
FcResult quelldex_porting_FcPatternGetInteger(const FcPattern *p, const char *object, int id, int *i) FcNothrow;
FcResult quelldex_porting_FcPatternGetDouble(const FcPattern *p, const char *object, int id, double *d) FcNothrow;
FcResult quelldex_porting_FcPatternGetString(const FcPattern *p, const char *object, int id, FcChar8 **s) FcNothrow;
FcResult quelldex_porting_FcPatternGetBool(const FcPattern *p, const char *object, int id, FcBool *b) FcNothrow;
void quelldex_porting_FcDefaultSubstitute(FcPattern *pattern) FcNothrow;
FcBool quelldex_porting_FcConfigSubstitute(FcConfig *config, FcPattern *p, FcMatchKind kind) FcNothrow;
FcPattern *quelldex_porting_FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result) FcNothrow;
FcFontSet *quelldex_porting_FcFontList(FcConfig *config, FcPattern *p, FcObjectSet *os) FcNothrow;
FcFontSet *quelldex_porting_FcFontSort(FcConfig *config, FcPattern *p, FcBool trim, FcCharSet **csp,
                                       FcResult *result) FcNothrow;
void quelldex_porting_FcFontSetDestroy(FcFontSet *s) FcNothrow;
FcObjectSet *quelldex_porting_FcObjectSetBuild(const char *first, ...) FcNothrow;
void quelldex_porting_FcObjectSetDestroy(FcObjectSet *os) FcNothrow;
#else
#if !defined(__GNUC__) && !defined(__clang__)
#error "the porting header routes calls by their symbol names (__asm__ labels): build with GCC or Clang"
#endif
#define QUELLDEX_PORTING_QUOTED_(text) #text
#define QUELLDEX_PORTING_QUOTED(text) QUELLDEX_PORTING_QUOTED_(text)
#ifdef __USER_LABEL_PREFIX__
#define QUELLDEX_PORTING_ROUTE(name) __asm__(QUELLDEX_PORTING_QUOTED(__USER_LABEL_PREFIX__) "quelldex_porting_" #name)
#else
#define QUELLDEX_PORTING_ROUTE(name) __asm__("quelldex_porting_" #name)
#endif

FcBool FcInit(void) FcNothrow QUELLDEX_PORTING_ROUTE(FcInit);
void FcFini(void) FcNothrow QUELLDEX_PORTING_ROUTE(FcFini);
FcPattern *FcPatternCreate(void) FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternCreate);
void FcPatternDestroy(FcPattern *p) FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternDestroy);
FcBool FcPatternAddInteger(FcPattern *p, const char *object, int i)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternAddInteger);
FcBool FcPatternAddDouble(FcPattern *p, const char *object, double d)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternAddDouble);
FcBool FcPatternAddString(FcPattern *p, const char *object, const FcChar8 *s)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternAddString);
FcBool FcPatternAddBool(FcPattern *p, const char *object, FcBool b)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternAddBool);
FcBool FcPatternDel(FcPattern *p, const char *object) FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternDel);
FcResult FcPatternGet(const FcPattern *p, const char *object, int id, FcValue *v)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternGet);
FcResult FcPatternGetInteger(const FcPattern *p, const char *object, int id, int *i)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternGetInteger);
FcResult FcPatternGetDouble(const FcPattern *p, const char *object, int id, double *d)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternGetDouble);
FcResult FcPatternGetString(const FcPattern *p, const char *object, int id, FcChar8 **s)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternGetString);
FcResult FcPatternGetBool(const FcPattern *p, const char *object, int id, FcBool *b)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcPatternGetBool);
void FcDefaultSubstitute(FcPattern *pattern) FcNothrow QUELLDEX_PORTING_ROUTE(FcDefaultSubstitute);
FcBool FcConfigSubstitute(FcConfig *config, FcPattern *p, FcMatchKind kind)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcConfigSubstitute);
FcPattern *FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcFontMatch);
FcFontSet *FcFontList(FcConfig *config, FcPattern *p, FcObjectSet *os) FcNothrow QUELLDEX_PORTING_ROUTE(FcFontList);
FcFontSet *FcFontSort(FcConfig *config, FcPattern *p, FcBool trim, FcCharSet **csp, FcResult *result)
    FcNothrow QUELLDEX_PORTING_ROUTE(FcFontSort);
void FcFontSetDestroy(FcFontSet *s) FcNothrow QUELLDEX_PORTING_ROUTE(FcFontSetDestroy);
FcObjectSet *FcObjectSetBuild(const char *first, ...) FcNothrow QUELLDEX_PORTING_ROUTE(FcObjectSetBuild);
void FcObjectSetDestroy(FcObjectSet *os) FcNothrow QUELLDEX_PORTING_ROUTE(FcObjectSetDestroy);
#endif
#pragma GCC diagnostic pop

#if defined(QUELLDEX_PORTING_INSIDE) && defined(QUELLDEX_PORTING_EXPORTS)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif /* QUELLDEX_PORTING_FONTCONFIG_H */
