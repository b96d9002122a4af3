/*
 * Quelldex porting library: <fontconfig/fcprivate.h>, the wider Fontconfig
 * interface's macros that read a pattern's or an object set's argument list
 * from a va_list in the caller's own frame: FcPatternVapBuild and
 * FcObjectSetVapBuild. They are macros rather than calls because a va_list
 * passed to a function may not be read again by its caller on every
 * platform (where it is a plain pointer, as on 32-bit x86, the callee reads
 * a copy); a caller that reads a pattern list and then an object list from
 * one va_list (Xft's XftListFonts) needs the same va_list advanced past the
 * first list.
 *
 * This header compiles as C99 and as C++.
 */
#ifndef QUELLDEX_PORTING_FCPRIVATE_H
#define QUELLDEX_PORTING_FCPRIVATE_H

/* The porting header beside this one, by a quoted name (see fcfreetype.h). */
#include "fontconfig.h"
#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "fcprivate.h did not reach the porting library's fontconfig.h beside it"
#endif

#include <stdarg.h>

/* Reads OBJECT, TYPE, VALUE triples from `va` up to a null object, as
 * FcPatternVaBuild does, and adds each value to `orig` (a new pattern when
 * `orig` is null). `result` is the pattern, or null when a value could not
 * be added or a type has no value; then a pattern the macro made is
 * destroyed, and `orig` keeps what was added. The list is read to its end
 * whenever every type is known, so that `va` stands after it either way. */
#define FcPatternVapBuild(result, orig, va)                                                  \
    do {                                                                                     \
        FcPattern *fcVapPattern_ = (orig);                                                   \
        FcBool fcVapMade_ = fcVapPattern_ == 0;                                              \
        FcBool fcVapFine_ = FcTrue;                                                          \
        const char *fcVapObject_;                                                            \
        if (fcVapMade_) fcVapPattern_ = FcPatternCreate();                                   \
        if (!fcVapPattern_) fcVapFine_ = FcFalse;                                            \
        while ((fcVapObject_ = va_arg(va, const char *)) != 0) {                             \
            FcValue fcVapValue_;                                                             \
            FcBool fcVapKnown_ = FcTrue;                                                     \
            switch (va_arg(va, int)) {                                                       \
            case FcTypeInteger:                                                              \
                fcVapValue_.type = FcTypeInteger;                                            \
                fcVapValue_.u.i = va_arg(va, int);                                           \
                break;                                                                       \
            case FcTypeDouble:                                                               \
                fcVapValue_.type = FcTypeDouble;                                             \
                fcVapValue_.u.d = va_arg(va, double);                                        \
                break;                                                                       \
            case FcTypeString:                                                               \
                fcVapValue_.type = FcTypeString;                                             \
                fcVapValue_.u.s = va_arg(va, const FcChar8 *);                               \
                break;                                                                       \
            case FcTypeBool:                                                                 \
                fcVapValue_.type = FcTypeBool;                                               \
                fcVapValue_.u.b = va_arg(va, FcBool);                                        \
                break;                                                                       \
            case FcTypeMatrix:                                                               \
                fcVapValue_.type = FcTypeMatrix;                                             \
                fcVapValue_.u.m = va_arg(va, const FcMatrix *);                              \
                break;                                                                       \
            case FcTypeCharSet:                                                              \
                fcVapValue_.type = FcTypeCharSet;                                            \
                fcVapValue_.u.c = va_arg(va, const FcCharSet *);                             \
                break;                                                                       \
            case FcTypeFTFace:                                                               \
                fcVapValue_.type = FcTypeFTFace;                                             \
                fcVapValue_.u.f = va_arg(va, void *);                                        \
                break;                                                                       \
            case FcTypeLangSet:                                                              \
                fcVapValue_.type = FcTypeLangSet;                                            \
                fcVapValue_.u.l = va_arg(va, const FcLangSet *);                             \
                break;                                                                       \
            default:                                                                         \
                fcVapKnown_ = FcFalse;                                                       \
                break;                                                                       \
            }                                                                                \
            if (!fcVapKnown_) {                                                              \
                fcVapFine_ = FcFalse;                                                        \
                break;                                                                       \
            }                                                                                \
            if (fcVapFine_ && !FcPatternAdd(fcVapPattern_, fcVapObject_, fcVapValue_, FcTrue)) \
                fcVapFine_ = FcFalse;                                                        \
        }                                                                                    \
        if (!fcVapFine_ && fcVapMade_ && fcVapPattern_) FcPatternDestroy(fcVapPattern_);     \
        (result) = fcVapFine_ ? fcVapPattern_ : 0;                                           \
    } while (0)

/* Reads object names from `va` up to a null one, the first given apart, as
 * FcObjectSetVaBuild does. `result` is the object set, or null when memory
 * runs out; the list is read to its end either way. */
#define FcObjectSetVapBuild(result, first, va)                                               \
    do {                                                                                     \
        FcObjectSet *fcVapSet_ = FcObjectSetCreate();                                        \
        const char *fcVapName_;                                                              \
        for (fcVapName_ = (first); fcVapName_ != 0; fcVapName_ = va_arg(va, const char *))   \
            if (fcVapSet_ && !FcObjectSetAdd(fcVapSet_, fcVapName_)) {                       \
                FcObjectSetDestroy(fcVapSet_);                                               \
                fcVapSet_ = 0;                                                               \
            }                                                                                \
        (result) = fcVapSet_;                                                                \
    } while (0)

#endif /* QUELLDEX_PORTING_FCPRIVATE_H */
