/* Another libquelldex.so.1, for the tool to find first on LD_LIBRARY_PATH:
 * every interface function answers "nothing", and FcInit fails. Built
 * without FcFontMatch (STAND_IN_LACKS_FONT_MATCH) it is a library that
 * lacks a function the tool binds. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

/* Nothing in these functions keeps state, so they may be called in any order, also after this
   failure. reads_file_through_get.c, for one, would exit with status 2 here. */
FcBool FcInit(void) { return FcFalse; }
void FcFini(void) {}
FcBool FcInitReinitialize(void) { return FcFalse; }
FcBool FcConfigUptoDate(FcConfig *config) { (void)config; return FcFalse; }
/* No pattern is ever made, so callers hand NULL to the functions below; that works because none of
   them looks through its pattern argument, and there is nothing to free. */
FcPattern *FcPatternCreate(void) { return NULL; }
void FcPatternDestroy(FcPattern *p) { (void)p; }
FcBool FcPatternAddInteger(FcPattern *p, const char *o, int i) { (void)p; (void)o; (void)i; return FcFalse; }
FcBool FcPatternAddDouble(FcPattern *p, const char *o, double d) { (void)p; (void)o; (void)d; return FcFalse; }
FcBool FcPatternAddString(FcPattern *p, const char *o, const FcChar8 *s) { (void)p; (void)o; (void)s; return FcFalse; }
FcBool FcPatternAddBool(FcPattern *p, const char *o, FcBool b) { (void)p; (void)o; (void)b; return FcFalse; }
FcBool FcPatternDel(FcPattern *p, const char *o) { (void)p; (void)o; return FcFalse; }
/* Leaves *v unwritten, as the typed getters below leave their outputs: a caller must test the
   result before it reads the value. */
FcResult FcPatternGet(const FcPattern *p, const char *o, int id, FcValue *v)
{
    (void)p; (void)o; (void)id; (void)v;
    return FcResultNoMatch;
}
FcResult FcPatternGetInteger(const FcPattern *p, const char *o, int id, int *i)
{
    (void)p; (void)o; (void)id; (void)i;
    return FcResultNoMatch;
}
FcResult FcPatternGetDouble(const FcPattern *p, const char *o, int id, double *d)
{
    (void)p; (void)o; (void)id; (void)d;
    return FcResultNoMatch;
}
FcResult FcPatternGetString(const FcPattern *p, const char *o, int id, FcChar8 **s)
{
    (void)p; (void)o; (void)id; (void)s;
    return FcResultNoMatch;
}
FcResult FcPatternGetBool(const FcPattern *p, const char *o, int id, FcBool *b)
{
    (void)p; (void)o; (void)id; (void)b;
    return FcResultNoMatch;
}
void FcDefaultSubstitute(FcPattern *p) { (void)p; }
FcBool FcConfigSubstitute(FcConfig *c, FcPattern *p, FcMatchKind k) { (void)c; (void)p; (void)k; return FcFalse; }
#ifndef STAND_IN_LACKS_FONT_MATCH
/* The result pointer may be null, hence the test. Where given it is set, so that a caller's
   earlier value is not taken for this call's answer. */
FcPattern *FcFontMatch(FcConfig *c, FcPattern *p, FcResult *r)
{
    (void)c; (void)p;
    if (r) *r = FcResultNoMatch;
    return NULL;
}
#endif
/* NULL rather than an empty set: callers must test the pointer before reading nfont. */
FcFontSet *FcFontList(FcConfig *c, FcPattern *p, FcObjectSet *os) { (void)c; (void)p; (void)os; return NULL; }
/* Sets *r as FcFontMatch does, but leaves *csp as the caller had it. */
FcFontSet *FcFontSort(FcConfig *c, FcPattern *p, FcBool trim, FcCharSet **csp, FcResult *r)
{
    (void)c; (void)p; (void)trim; (void)csp;
    if (r) *r = FcResultNoMatch;
    return NULL;
}
void FcFontSetDestroy(FcFontSet *s) { (void)s; }
/* The variable arguments are never read, so a list without its closing null does no harm here. */
FcObjectSet *FcObjectSetBuild(const char *first, ...) { (void)first; return NULL; }
void FcObjectSetDestroy(FcObjectSet *os) { (void)os; }
