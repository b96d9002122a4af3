/* Values only a C caller can make: an FcType or FcSetName holding an int
 * outside its enumerators, which C allows and C++ cannot even read as the
 * enum. The calls must refuse them (FcFalse, null), in every build, and
 * without undefined behaviour under UBSan. */
#include "foreign_values.h"

#include <stddef.h>

FcBool addValueOfType(FcPattern *p, const char *object, int type, FcBool append)
{
    FcValue value;
    value.type = (FcType)type;
    value.u.s = (const FcChar8 *)"Fixture Sans";
    return FcPatternAdd(p, object, value, append);
}

FcPattern *buildValueOfType(int type)
{
    return FcPatternBuild(NULL, FC_WEIGHT, FcTypeInteger, FC_WEIGHT_BOLD, FC_FAMILY, (FcType)type,
                          "Fixture Sans", (char *)NULL);
}

FcFontSet *fontsOfSet(int set)
{
    return FcConfigGetFonts(NULL, (FcSetName)set);
}
