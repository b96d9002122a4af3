/*
 * Quelldex: the font-matching interface for programs written against the
 * Fontconfig C API.
 *
 * Quelldex serves exactly the fonts registered in the user profile. It reads
 * no configuration files; patterns are small fixed records rather than
 * general property lists, and several answers are fixed rendering advice.
 * See README.md, "Building a client", and docs/interface.md for what each
 * call does.
 *
 * This header compiles as C99 and as C++.
 */
#ifndef QUELLDEX_FONTCONFIG_H
#define QUELLDEX_FONTCONFIG_H

#if defined(_WIN32) || defined(__CYGWIN__)
#define FcPublic
#elif defined(__GNUC__) || defined(__clang__)
#define FcPublic __attribute__((visibility("default")))
#else
#define FcPublic
#endif

/* Nothing is ever thrown across the interface; C++ callers are told so. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define FcNothrow noexcept
#else
#define FcNothrow
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ---------------------------------------------------- */

typedef unsigned char FcChar8;
typedef unsigned short FcChar16;
typedef unsigned int FcChar32;
typedef int FcBool;

#define FcFalse 0
#define FcTrue 1

typedef enum _FcResult {
    FcResultMatch = 0,
    FcResultNoMatch = 1,
    FcResultTypeMismatch = 2,
    FcResultNoId = 3,
    FcResultOutOfMemory = 4
} FcResult;

typedef enum _FcType {
    FcTypeVoid = 0,
    FcTypeInteger = 1,
    FcTypeDouble = 2,
    FcTypeString = 3,
    FcTypeBool = 4,
    FcTypeMatrix = 5,
    FcTypeCharSet = 6,
    FcTypeFTFace = 7,
    FcTypeLangSet = 8
} FcType;

typedef enum _FcMatchKind {
    FcMatchPattern = 0,
    FcMatchFont = 1,
    FcMatchScan = 2
} FcMatchKind;

/* Opaque records. Configurations, character sets, matrices and language
 * sets are accepted in argument lists and never examined. */
typedef struct _FcPattern FcPattern;
typedef struct _FcConfig FcConfig;
typedef struct _FcCharSet FcCharSet;
typedef struct _FcMatrix FcMatrix;
typedef struct _FcLangSet FcLangSet;

/* Filled by FcPatternGet. Only `type` and `u.b` are ever written. */
typedef struct _FcValue {
    FcType type;
    union {
        const FcChar8 *s;
        int i;
        FcBool b;
        double d;
        const FcMatrix *m;
        const FcCharSet *c;
        void *f;
        const FcLangSet *l;
    } u;
} FcValue;

/* A list of patterns; clients read these fields directly. */
typedef struct _FcFontSet {
    int nfont;          /* patterns held */
    int sfont;          /* slots allocated in fonts */
    FcPattern **fonts;  /* null while no slot was ever allocated */
} FcFontSet;

/* Accepted for compatibility; always empty. */
typedef struct _FcObjectSet {
    int nobject;
    int sobject;
    const char **objects;
} FcObjectSet;

/* ---- Object names --------------------------------------------------- */
/* Every name compiles; only family, file, slant, weight, pixelsize,
 * spacing, index, hintstyle, hinting and antialias are answered. */

#define FC_FAMILY "family"
#define FC_STYLE "style"
#define FC_SLANT "slant"
#define FC_WEIGHT "weight"
#define FC_SIZE "size"
#define FC_PIXEL_SIZE "pixelsize"
#define FC_SPACING "spacing"
#define FC_FOUNDRY "foundry"
#define FC_ANTIALIAS "antialias"
#define FC_HINTING "hinting"
#define FC_HINT_STYLE "hintstyle"
#define FC_AUTOHINT "autohint"
#define FC_FILE "file"
#define FC_INDEX "index"
#define FC_SCALABLE "scalable"
#define FC_OUTLINE "outline"
#define FC_DPI "dpi"
#define FC_RGBA "rgba"
#define FC_LANG "lang"
#define FC_CHARSET "charset"
#define FC_FULLNAME "fullname"
#define FC_POSTSCRIPT_NAME "postscriptname"
#define FC_WIDTH "width"

/* ---- Constants ------------------------------------------------------ */

#define FC_WEIGHT_THIN 0
#define FC_WEIGHT_EXTRALIGHT 40
#define FC_WEIGHT_ULTRALIGHT FC_WEIGHT_EXTRALIGHT
#define FC_WEIGHT_LIGHT 50
#define FC_WEIGHT_DEMILIGHT 55
#define FC_WEIGHT_SEMILIGHT FC_WEIGHT_DEMILIGHT
#define FC_WEIGHT_BOOK 75
#define FC_WEIGHT_REGULAR 80
#define FC_WEIGHT_NORMAL FC_WEIGHT_REGULAR
#define FC_WEIGHT_MEDIUM 100
#define FC_WEIGHT_DEMIBOLD 180
#define FC_WEIGHT_SEMIBOLD FC_WEIGHT_DEMIBOLD
#define FC_WEIGHT_BOLD 200
#define FC_WEIGHT_EXTRABOLD 205
#define FC_WEIGHT_ULTRABOLD FC_WEIGHT_EXTRABOLD
#define FC_WEIGHT_BLACK 210
#define FC_WEIGHT_HEAVY FC_WEIGHT_BLACK
#define FC_WEIGHT_EXTRABLACK 215
#define FC_WEIGHT_ULTRABLACK FC_WEIGHT_EXTRABLACK

#define FC_SLANT_ROMAN 0
#define FC_SLANT_ITALIC 100
#define FC_SLANT_OBLIQUE 110

#define FC_PROPORTIONAL 0
#define FC_DUAL 90
#define FC_MONO 100
#define FC_CHARCELL 110

#define FC_HINT_NONE 0
#define FC_HINT_SLIGHT 1
#define FC_HINT_MEDIUM 2
#define FC_HINT_FULL 3

#define FC_WIDTH_ULTRACONDENSED 50
#define FC_WIDTH_EXTRACONDENSED 63
#define FC_WIDTH_CONDENSED 75
#define FC_WIDTH_SEMICONDENSED 87
#define FC_WIDTH_NORMAL 100
#define FC_WIDTH_SEMIEXPANDED 113
#define FC_WIDTH_EXPANDED 125
#define FC_WIDTH_EXTRAEXPANDED 150
#define FC_WIDTH_ULTRAEXPANDED 200

/* ---- Library lifecycle ---------------------------------------------- */

/* Reads the fonts registered in the user profile. Call it first: calls
 * before it find no fonts. FcFalse when the font engine cannot start, or
 * when memory ran out where it cost a font: nothing is kept then, and the
 * next FcInit reads the profile again. A second call while started returns
 * FcTrue and changes nothing. */
FcPublic FcBool FcInit(void) FcNothrow;

/* Releases every font; texts and patterns that point into the catalogue
 * must no longer be read. Harmless when not started. */
FcPublic void FcFini(void) FcNothrow;

/* Always FcTrue; the catalogue is not rebuilt. */
FcPublic FcBool FcInitReinitialize(void) FcNothrow;

/* Always FcTrue; the configuration (null or not) is ignored. */
FcPublic FcBool FcConfigUptoDate(FcConfig *config) FcNothrow;

/* ---- Patterns ------------------------------------------------------- */
/* A null pattern, object name or value pointer is refused as an unknown
 * object is: the add functions return FcFalse and the get functions
 * FcResultNoMatch, unless a comment says otherwise. */

/* A new empty pattern, or null when memory runs out. */
FcPublic FcPattern *FcPatternCreate(void) FcNothrow;

/* Frees the pattern (null is ignored), never the font it names. */
FcPublic void FcPatternDestroy(FcPattern *p) FcNothrow;

/* "slant", "weight" and "spacing": FcTrue when stored. */
FcPublic FcBool FcPatternAddInteger(FcPattern *p, const char *object, int i) FcNothrow;

/* "pixelsize": FcTrue when stored. */
FcPublic FcBool FcPatternAddDouble(FcPattern *p, const char *object, double d) FcNothrow;

/* "family", held upper-cased: FcTrue when stored. FcFalse otherwise (memory
 * ran out, or a null text), and the old family is kept. */
FcPublic FcBool FcPatternAddString(FcPattern *p, const char *object, const FcChar8 *s) FcNothrow;

/* FcTrue for every pattern and object, null too; nothing is stored. */
FcPublic FcBool FcPatternAddBool(FcPattern *p, const char *object, FcBool b) FcNothrow;

/* FcTrue for every pattern and object, null too; nothing is removed. */
FcPublic FcBool FcPatternDel(FcPattern *p, const char *object) FcNothrow;

/* Answers only "antialias" (FcTypeBool, FcTrue). */
FcPublic FcResult FcPatternGet(const FcPattern *p, const char *object, int id, FcValue *v) FcNothrow;

/* "slant", "weight", "spacing"; "index" is always 0, "hintstyle" always 3. */
FcPublic FcResult FcPatternGetInteger(const FcPattern *p, const char *object, int id, int *i) FcNothrow;

/* "pixelsize". */
FcPublic FcResult FcPatternGetDouble(const FcPattern *p, const char *object, int id, double *d) FcNothrow;

/* "file" and "family". The text points into the pattern or the catalogue;
 * it is not a copy and must not be freed. */
FcPublic FcResult FcPatternGetString(const FcPattern *p, const char *object, int id, FcChar8 **s) FcNothrow;

/* "hinting" and "antialias": always FcTrue. */
FcPublic FcResult FcPatternGetBool(const FcPattern *p, const char *object, int id, FcBool *b) FcNothrow;

/* Weight 0 becomes 100 and pixel size 0 becomes 12.5 (null is ignored). */
FcPublic void FcDefaultSubstitute(FcPattern *pattern) FcNothrow;

/* Always FcTrue, null arguments too; changes nothing. */
FcPublic FcBool FcConfigSubstitute(FcConfig *config, FcPattern *p, FcMatchKind kind) FcNothrow;

/* ---- Matching and lists --------------------------------------------- */

/* The best registered font for the request, as a new pattern that the
 * caller destroys. Null and FcResultNoMatch when there is none or p is
 * null; null and FcResultOutOfMemory when memory runs out. `result` may be
 * null. */
FcPublic FcPattern *FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result) FcNothrow;

/* Every font whose family contains the request's family (all fonts when the
 * request has none), in registration order. Null when p is null or memory
 * runs out, never a list that memory cut short. */
FcPublic FcFontSet *FcFontList(FcConfig *config, FcPattern *p, FcObjectSet *os) FcNothrow;

/* The same list as FcFontList; *result, when given, is FcResultMatch with a
 * set, and with null FcResultNoMatch (p null) or FcResultOutOfMemory. The
 * character set is never written. */
FcPublic FcFontSet *FcFontSort(FcConfig *config, FcPattern *p, FcBool trim,
                               FcCharSet **csp, FcResult *result) FcNothrow;

/* Frees the set and every pattern in it (null is ignored): each of the
 * nfont patterns with FcPatternDestroy (a null one is passed over), then
 * `fonts` and the set with the C runtime's free(). */
FcPublic void FcFontSetDestroy(FcFontSet *s) FcNothrow;

/* A new empty object set, or null when memory runs out; the names are not
 * read. */
FcPublic FcObjectSet *FcObjectSetBuild(const char *first, ...) FcNothrow;

/* Frees the object set with the C runtime's free(), not its `objects`
 * (null is ignored). */
FcPublic void FcObjectSetDestroy(FcObjectSet *os) FcNothrow;

#ifdef __cplusplus
}
#endif

#endif /* QUELLDEX_FONTCONFIG_H */
