/* Font lookups in the style of the programs that call the wider interface
 * (program_lookups.c), in C, as they are written: each gives the file it
 * would open, or null, and the caller frees it with free(). */
#ifndef QUELLDEX_TESTS_PROGRAM_LOOKUPS_H
#define QUELLDEX_TESTS_PROGRAM_LOOKUPS_H

#ifdef __cplusplus
extern "C" {
#endif

/* A subtitle renderer: the first font of a trimmed sort for `family` whose
 * character set holds every character of `text` (UTF-8). */
char *subtitleFont(const char *family, const char *text);

/* A terminal's font library: the font for `name` (the text form), and for a
 * character it lacks, the first font of the sort that has it. */
char *terminalFallback(const char *name, unsigned int character);

/* A GPU terminal: the monospaced face of `family` for bold and italic
 * (0 or 1 each), by FcPatternBuild with spacing mono. */
char *gpuTerminalFace(const char *family, int bold, int italic);

/* A game engine's and a PDF renderer's coverage fallback: FcFontMatch for
 * the characters of `text`, in the TrueType format, with the language
 * `lang` when not null. */
char *coverageFallback(const char *text, const char *lang);

/* A DVD authoring tool: the file of a font name the user wrote. */
char *authoringFont(const char *name);

/* An interactive-fiction player: the file of `family` in `style`, from the
 * family's list of files and styles. */
char *storyFont(const char *family, const char *style);

/* A program that lists `family` in `style` and takes fonts[0]. */
char *firstListed(const char *family, const char *style);

/* A program that asks by PostScript name. */
char *byPostscriptName(const char *name);

/* A program that asks for a language with a language set, and checks the
 * match's own set. */
char *byLanguageSet(const char *lang);

/* A program that sorts to fall back for missing characters: for each
 * character of `text`, the first font of the trimmed sort that has it,
 * joined by newlines; null when *csp lacks one. */
char *fallbackChain(const char *family, const char *text);

/* A subtitle renderer's own font database: the families, weight (on
 * OpenType's scale) and slant of every outline font of FcConfigGetFonts,
 * and of the fonts any of whose families is `family`, the face nearest
 * `weight` and `italic` (0, or the interface's italic slant) by the sum of
 * the differences. */
char *scannedFace(const char *family, int weight, int italic);

/* A PDF renderer's stand-in for a font the document does not embed: the
 * family from the font's name (cut at its first ',' or '-'), bold when
 * "Bold" follows, the first outline file of FcFontSort. */
char *pdfSystemFont(const char *fontName);

/* A subtitle renderer's lookup of a name's substitutes: the families
 * FcConfigSubstitute puts before a mark the program adds after the name,
 * each looked up in turn among the families of FcConfigGetFonts; the file of
 * the first font of the first one found. */
char *substitutedFace(const char *family);

#ifdef __cplusplus
}
#endif

#endif
