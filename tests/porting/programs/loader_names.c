/* loader_names: a program that reaches the interface through a table of
 * function pointers, as a program that loads the library with dlopen does,
 * and names its pointers and macros after the interface's calls: each call
 * is a pointer, set to the linked call or looked up by its name in a library
 * given at run time, and the rest of the program calls the interface by its
 * names through macros of its own. It is built with -pedantic-errors
 * -Werror, as before it was ported.
 *
 *     loader_names FAMILY [LIBRARY]
 *
 * Prints "file: FILE". Exit status 0 when a font was found, 1 when not, 2 on
 * bad usage or when LIBRARY lacks a call. */
#include <fontconfig/fontconfig.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static FcBool (*p_FcInit)(void) = FcInit;
static void (*p_FcFini)(void) = FcFini;
static FcPattern *(*p_FcPatternCreate)(void) = FcPatternCreate;
static FcBool (*p_FcPatternAddString)(FcPattern *, const char *, const FcChar8 *) = FcPatternAddString;
static FcBool (*p_FcConfigSubstitute)(FcConfig *, FcPattern *, FcMatchKind) = FcConfigSubstitute;
static void (*p_FcDefaultSubstitute)(FcPattern *) = FcDefaultSubstitute;
static FcPattern *(*p_FcFontMatch)(FcConfig *, FcPattern *, FcResult *) = FcFontMatch;
static FcResult (*p_FcPatternGetString)(const FcPattern *, const char *, int, FcChar8 **) = FcPatternGetString;
static void (*p_FcPatternDestroy)(FcPattern *) = FcPatternDestroy;

/* From here on the program calls the interface by its names. */
#define FcInit p_FcInit
#define FcFini p_FcFini
#define FcPatternCreate p_FcPatternCreate
#define FcPatternAddString p_FcPatternAddString
#define FcConfigSubstitute p_FcConfigSubstitute
#define FcDefaultSubstitute p_FcDefaultSubstitute
#define FcFontMatch p_FcFontMatch
#define FcPatternGetString p_FcPatternGetString
#define FcPatternDestroy p_FcPatternDestroy

/* Sets *pointer to the call `name` of `library`; 0 when it has none. The
 * address goes through memcpy, since ISO C has no conversion from an object
 * pointer to a function pointer. */
static int lookUp(void *library, const char *name, void *pointer, size_t size)
{
    void *found = dlsym(library, name);
    if (!found || size != sizeof found) return 0;
    memcpy(pointer, &found, size);
    return 1;
}

#define LOOK_UP(library, call) lookUp(library, #call, &p_##call, sizeof p_##call)

static int loadCalls(const char *path)
{
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) return 0;
    return LOOK_UP(library, FcInit) && LOOK_UP(library, FcFini) && LOOK_UP(library, FcPatternCreate) &&
           LOOK_UP(library, FcPatternAddString) && LOOK_UP(library, FcConfigSubstitute) &&
           LOOK_UP(library, FcDefaultSubstitute) && LOOK_UP(library, FcFontMatch) &&
           LOOK_UP(library, FcPatternGetString) && LOOK_UP(library, FcPatternDestroy);
}

int main(int argc, char **argv)
{
    FcPattern *request, *match;
    FcResult result = FcResultNoMatch;
    FcChar8 *file = NULL;
    int found;

    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s FAMILY [LIBRARY]\n", argv[0]);
        return 2;
    }
    if (argc == 3 && !loadCalls(argv[2])) {
        fprintf(stderr, "%s: cannot load the calls of %s\n", argv[0], argv[2]);
        return 2;
    }
    if (!FcInit()) return 2;
    request = FcPatternCreate();
    if (!request) return 2;
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)argv[1]);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) printf("file: %s\n", (const char *)file);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    FcFini();
    return found ? 0 : 1;
}
