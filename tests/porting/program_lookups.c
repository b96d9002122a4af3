/* Font lookups written as the programs that call the wider interface write
 * them: each kind's calls, in its order, reading what it reads. The tests
 * (porting_programs_test.cpp) run them on fixture fonts chosen so that only
 * the font whose own facts answer the request is the right one. */
#include "program_lookups.h"

#include <fontconfig/fontconfig.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Finds font files through fontconfig by several routes: best match, sorted list, filtered listing
   and a direct scan of the configuration's fonts. The lookups that match or sort first build a
   request pattern, then run FcConfigSubstitute and FcDefaultSubstitute on it in that order, since
   FcFontMatch and FcFontSort expect a request prepared that way. A chosen font's path is copied
   out before its pattern is destroyed, because FcPatternGetString hands back a pointer into the
   pattern. The copy belongs to the caller, while patterns, sets and sorted lists are released in
   the function that made them. A missing font or file property ends as a null result. */
static char *fileOf(const FcPattern *font)
{
    FcChar8 *file = NULL;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return NULL;
    return strdup((const char *)file);
}

/* Decodes UTF-8 one character at a time into a new set that the caller must destroy. Repeated
   characters count once, so the set's size can be smaller than the text's length. */
static FcCharSet *charactersOf(const char *text)
{
    FcCharSet *set = FcCharSetCreate();
    const FcChar8 *at = (const FcChar8 *)text;
    int left = (int)strlen(text);
    while (set && left > 0) {
        FcChar32 c;
        int used = FcUtf8ToUcs4(at, &c, left);
        /* Zero or a negative length means the bytes do not decode; stopping here keeps the
           characters read so far and avoids looping without progress. */
        if (used <= 0) break;
        FcCharSetAddChar(set, c);
        at += used;
        left -= used;
    }
    return set;
}

/* Walks the sorted fonts in order of preference and tests each one's coverage itself, since a sort
   ranks fonts but does not promise that the first one holds the whole text. */
char *subtitleFont(const char *family, const char *text)
{
    FcCharSet *wanted = charactersOf(text);
    /* The list of arguments ends with a null cast to a pointer, because a bare NULL may be passed
       as an integer in a variadic call. */
    FcPattern *request = FcPatternBuild(NULL, FC_FAMILY, FcTypeString, family, FC_CHARSET, FcTypeCharSet, wanted,
                                        (char *)NULL);
    FcResult result;
    FcFontSet *fonts;
    char *file = NULL;
    int i;

    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    fonts = FcFontSort(NULL, request, FcTrue, NULL, &result);
    for (i = 0; fonts && i < fonts->nfont && !file; ++i) {
        FcCharSet *has = NULL;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
        /* The shared count equals the wanted count only when no wanted character is missing: for
           three distinct characters, a font holding two gives 2 against 3 and is passed over. */
        if (FcCharSetIntersectCount(has, wanted) == FcCharSetCount(wanted)) {
            /* Preparing makes a new pattern from the request and the chosen font, so it needs its
               own destroy, apart from that of the sorted set. */
            FcPattern *prepared = FcFontRenderPrepare(NULL, request, fonts->fonts[i]);
            file = fileOf(prepared);
            FcPatternDestroy(prepared);
        }
    }
    FcFontSetDestroy(fonts);
    FcPatternDestroy(request);
    FcCharSetDestroy(wanted);
    return file;
}

/* Tries the single best match first and sorts only when that font is absent or lacks the
   character. The character sets read here stay owned by their patterns and are not destroyed. */
char *terminalFallback(const char *name, unsigned int character)
{
    FcPattern *request = FcNameParse((const FcChar8 *)name);
    FcResult result;
    FcPattern *primary;
    FcCharSet *chars = NULL;
    char *file = NULL;

    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    primary = FcFontMatch(NULL, request, &result);
    if (primary && FcPatternGetCharSet(primary, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, character)) {
        file = fileOf(primary);
    } else {
        FcFontSet *fonts = FcFontSort(NULL, request, FcTrue, NULL, &result);
        int i;
        for (i = 0; fonts && i < fonts->nfont && !file; ++i)
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
                FcCharSetHasChar(chars, character))
                file = fileOf(fonts->fonts[i]);
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(primary);
    FcPatternDestroy(request);
    return file;
}

/* Spacing in the request is a preference, not a filter, so a match can still come back
   proportional and is checked before it is accepted. */
char *gpuTerminalFace(const char *family, int bold, int italic)
{
    FcPattern *request = FcPatternBuild(NULL, FC_FAMILY, FcTypeString, family, FC_SPACING, FcTypeInteger, FC_MONO,
                                        FC_WEIGHT, FcTypeInteger, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                        FC_SLANT, FcTypeInteger, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN,
                                        (char *)NULL);
    FcResult result;
    FcPattern *match;
    int spacing = FC_PROPORTIONAL;
    char *file = NULL;

    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    /* A terminal takes only a monospaced face. */
    if (match && FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO)
        file = fileOf(match);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    return file;
}

/* Leaves the choice to FcFontMatch and does not compare the result with the text, so the file is
   the nearest font and may lack some of the characters. */
char *coverageFallback(const char *text, const char *lang)
{
    FcCharSet *wanted = charactersOf(text);
    FcPattern *request = FcPatternCreate();
    FcResult result;
    FcPattern *match;
    char *file = NULL;

    FcPatternAddCharSet(request, FC_CHARSET, wanted);
    FcPatternAddString(request, FC_FONTFORMAT, (const FcChar8 *)"TrueType");
    if (lang) FcPatternAddString(request, FC_LANG, (const FcChar8 *)lang);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    if (result == FcResultMatch) file = fileOf(match);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    FcCharSetDestroy(wanted);
    return file;
}

/* Parses the name as a fontconfig pattern, so properties written after the family, such as
   ":bold", take part in the match. */
char *authoringFont(const char *name)
{
    FcPattern *request = FcNameParse((const FcChar8 *)name);
    FcResult result;
    FcPattern *match;
    char *file;

    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    file = result == FcResultMatch ? fileOf(match) : NULL;
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    return file;
}

/* Filters the listing by family alone and compares the style here, ignoring case. Only each font's
   first style value is looked at. */
char *storyFont(const char *family, const char *style)
{
    FcPattern *request = FcPatternCreate();
    /* A listing returns only the properties named here, so both the file and the style must be
       asked for. */
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_STYLE, (char *)NULL);
    FcFontSet *fonts;
    char *file = NULL;
    int i;

    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    fonts = FcFontList(NULL, request, objects);
    for (i = 0; fonts && i < fonts->nfont && !file; ++i) {
        FcChar8 *own = NULL;
        if (FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &own) == FcResultMatch &&
            FcStrCmpIgnoreCase(own, (const FcChar8 *)style) == 0)
            file = fileOf(fonts->fonts[i]);
    }
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    return file;
}

/* Lets FcFontList filter on family and style together; without substitution, a family that is not
   installed gives an empty list and so null. */
char *firstListed(const char *family, const char *style)
{
    FcPattern *request = FcPatternBuild(NULL, FC_FAMILY, FcTypeString, family, FC_STYLE, FcTypeString, style,
                                        (char *)NULL);
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, (char *)NULL);
    FcFontSet *fonts = FcFontList(NULL, request, objects);
    char *file = fonts && fonts->nfont > 0 ? fileOf(fonts->fonts[0]) : NULL;
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    return file;
}

char *byPostscriptName(const char *name)
{
    FcPattern *request = FcPatternCreate();
    FcResult result;
    FcPattern *match;
    FcChar8 *own = NULL;
    char *file = NULL;

    FcPatternAddString(request, FC_POSTSCRIPT_NAME, (const FcChar8 *)name);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    /* The program checks that it got the font it named. */
    if (match && FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &own) == FcResultMatch &&
        strcmp((const char *)own, name) == 0)
        file = fileOf(match);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    return file;
}

char *byLanguageSet(const char *lang)
{
    FcLangSet *langs = FcLangSetCreate();
    FcPattern *request = FcPatternCreate();
    FcResult result;
    FcPattern *match;
    FcLangSet *own = NULL;
    char *file = NULL;

    FcLangSetAdd(langs, (const FcChar8 *)lang);
    FcPatternAddLangSet(request, FC_LANG, langs);
    FcLangSetDestroy(langs); /* the pattern holds a copy */
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    match = FcFontMatch(NULL, request, &result);
    /* Only FcLangEqual passes: a font whose set has the language just for a different territory is
       refused. */
    if (match && FcPatternGetLangSet(match, FC_LANG, 0, &own) == FcResultMatch &&
        FcLangSetHasLang(own, (const FcChar8 *)lang) == FcLangEqual)
        file = fileOf(match);
    FcPatternDestroy(match);
    FcPatternDestroy(request);
    return file;
}

/* Builds one growing string while walking the text. A font serving several characters is listed
   once for each of them, and empty text gives an empty string, not null. */
char *fallbackChain(const char *family, const char *text)
{
    FcPattern *request = FcPatternCreate();
    FcCharSet *covered = NULL;
    FcResult result;
    FcFontSet *fonts;
    const FcChar8 *at = (const FcChar8 *)text;
    int left = (int)strlen(text);
    size_t length = 0;
    char *chain = malloc(1);

    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    /* The sort also returns the union of the fonts' characters in covered, which this function
       then owns and must destroy. */
    fonts = FcFontSort(NULL, request, FcTrue, &covered, &result);
    if (chain) chain[0] = '\0';
    while (chain && fonts && left > 0) {
        FcChar32 c;
        int used = FcUtf8ToUcs4(at, &c, left), i;
        char *file = NULL;
        /* A character outside the union, or bytes that do not decode, discards the whole chain,
           including the entries already joined. */
        if (used <= 0 || !FcCharSetHasChar(covered, c)) {
            free(chain);
            chain = NULL;
            break;
        }
        for (i = 0; i < fonts->nfont && !file; ++i) {
            FcCharSet *has = NULL;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, c))
                file = fileOf(fonts->fonts[i]);
        }
        if (file) {
            /* The two extra bytes are for the newline and the final zero. With two five-letter
               paths the second call asks for 5 + 5 + 2 = 12 bytes, exactly filled by path,
               newline, path and zero. */
            char *longer = realloc(chain, length + strlen(file) + 2);
            if (longer) {
                chain = longer;
                if (length) chain[length++] = '\n';
                strcpy(chain + length, file);
                length += strlen(file);
            }
            free(file);
        }
        at += used;
        left -= used;
    }
    FcCharSetDestroy(covered);
    FcFontSetDestroy(fonts);
    FcPatternDestroy(request);
    return chain;
}

/* Scores fonts directly, with no request pattern or substitution. The font set belongs to the
   configuration, so it is read and not destroyed. */
char *scannedFace(const char *family, int weight, int italic)
{
    FcFontSet *fonts = FcConfigGetFonts(NULL, FcSetSystem);
    int i, best = -1;
    long bestScore = 0;

    for (i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        FcChar8 *own = NULL;
        FcBool outline = FcFalse;
        double fontWeight = 0;
        int slant = 0;
        long score;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
        int name, named = 0;
        /* Tries each family value in turn, since a font can carry several names; the walk ends at
           the first match or when the index runs past the last value. */
        for (name = 0; !named && FcPatternGetString(font, FC_FAMILY, name, &own) == FcResultMatch; ++name)
            named = FcStrCmpIgnoreCase(own, (const FcChar8 *)family) == 0;
        if (!named) continue;
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &fontWeight) != FcResultMatch ||
            FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch)
            continue;
        /* Fontconfig's weight is converted to OpenType's scale and rounded before comparing. For
           weight 700 and slant 0, an upright bold face (200, which converts to 700) scores 0 and
           an upright regular one (80, which converts to 400) scores 300. */
        score = labs((long)(FcWeightToOpenTypeDouble(fontWeight) + 0.5) - weight) + labs((long)(slant - italic));
        /* The strict comparison keeps the earlier font on a tie; best below zero marks that
           nothing has been scored yet. */
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best < 0 ? NULL : fileOf(fonts->fonts[best]);
}

/* Splits the name at its first comma or hyphen: "Serif Family-BoldItalic" asks for the family
   "Serif Family" with bold weight, as "Bold" is searched only from the cut onward. With no
   separator the whole name is the family and the weight is left unset. */
char *pdfSystemFont(const char *fontName)
{
    char family[128];
    size_t cut = strcspn(fontName, ",-"), i;
    int bold = strstr(fontName + cut, "Bold") != NULL;
    FcPattern *request;
    FcFontSet *fonts;
    FcResult result;
    char *file = NULL;

    /* The precision limits the copy to the part before the cut, and the buffer size shortens a
       family longer than 127 bytes. */
    snprintf(family, sizeof family, "%.*s", (int)cut, fontName);
    for (i = 0; family[i]; ++i)
        if (family[i] == '-') family[i] = ' ';
    request = FcPatternBuild(NULL, FC_FAMILY, FcTypeString, family, FC_LANG, FcTypeString, "xx", (char *)NULL);
    if (bold) FcPatternAddInteger(request, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    fonts = FcFontSort(NULL, request, FcFalse, NULL, &result);
    for (i = 0; fonts && (int)i < fonts->nfont && !file; ++i) {
        FcChar8 *path = NULL;
        const char *ext;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        ext = strrchr((const char *)path, '.');
        /* The extension test is exact and case-sensitive, so other containers such as ".ttc" are
           skipped and the next sorted font is tried. */
        if (ext && (!strcmp(ext, ".ttf") || !strcmp(ext, ".otf") || !strcmp(ext, ".pfb")))
            file = strdup((const char *)path);
    }
    FcFontSetDestroy(fonts);
    FcPatternDestroy(request);
    return file;
}

/* Uses only the configuration's substitution, not a match: the edited family list is read back in
   order, so names placed earlier win over later ones, whatever the order of the fonts. */
char *substitutedFace(const char *family)
{
    FcPattern *request = FcPatternCreate();
    FcFontSet *fonts = FcConfigGetFonts(NULL, FcSetSystem);
    FcChar8 *name = NULL;
    char *file = NULL;
    int n, i;

    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)family);
    /* The mark bounds the search: names that the rules put at the end of the list land behind it
       and are not tried. */
    FcPatternAddString(request, FC_FAMILY, (const FcChar8 *)"__mark");
    FcConfigSubstitute(NULL, request, FcMatchPattern);
    for (n = 0; !file && FcPatternGetString(request, FC_FAMILY, n, &name) == FcResultMatch &&
                strcmp((const char *)name, "__mark") != 0;
         ++n) {
        for (i = 0; fonts && i < fonts->nfont && !file; ++i) {
            FcChar8 *own = NULL;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &own) == FcResultMatch &&
                FcStrCmpIgnoreCase(own, name) == 0)
                file = fileOf(fonts->fonts[i]);
        }
    }
    /* The name being compared points into the request, so the request must live until the search
       is over. */
    FcPatternDestroy(request);
    return file;
}
