/* The porting header as a C99 program sees it, with pedantic warnings as
 * errors, and linked by the C compiler: a C program must link the porting
 * library's C++ inside. (That each call the header declares is defined is
 * check_calls_table.cmake's to check.) */
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fcprivate.h>
#include <fontconfig/fontconfig.h>

#include <stdio.h>

#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "<fontconfig/fontconfig.h> is not the porting library's header"
#endif
#ifndef QUELLDEX_FONTCONFIG_H
#error "the porting header did not bring Quelldex's own"
#endif
#if defined(FcFontMatch) || defined(FcPatternGet) || defined(FcFini)
#error "the porting header routes the library's calls by macros, which clash with a program's own names"
#endif

/* The definition a routed call reaches, by its symbol name. */
FcPattern *quelldex_porting_FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result);

int main(void)
{
    FcMatrix m;
    FcChar32 code = 0;
    FcPattern *p = FcNameParse((const FcChar8 *)"Sans-12:bold");
    FcChar8 *printed = FcNameUnparse(p);
    int ok;

    FcMatrixInit(&m);
    FcMatrixScale(&m, 2, 3);
    ok = FcFontMatch == quelldex_porting_FcFontMatch && m.xx == 2 && m.yy == 3 && m.xy == 0 && m.yx == 0 && printed &&
         FcUtf8ToUcs4((const FcChar8 *)"\xC3\xA9", &code, 2) == 2 && code == 0xE9;
    printf("%s\n", printed ? (const char *)printed : "(none)");
    ok = ok && FcFreeTypeCharIndex(NULL, 'A') == 0;
    FcStrFree(printed);
    FcPatternDestroy(p);
    return ok ? 0 : 1;
}
