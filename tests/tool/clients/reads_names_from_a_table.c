/* A plug-in that reads the objects of a table it keeps, through a pointer
 * to the call it is given: which call takes each name cannot be told from
 * the code. */
#include <fontconfig/fontconfig.h>

#include <stddef.h>

typedef FcResult (*StringReader)(const FcPattern *pattern, const char *object, int id, FcChar8 **value);

static const char *const kNames[] = {FC_FULLNAME, FC_FILE};

int pluginNamesFound(const FcPattern *font, StringReader read) {
    int found = 0;
    size_t i;
    for (i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
        FcChar8 *value = NULL;
        if (read(font, kNames[i], 0, &value) == FcResultMatch) ++found;
    }
    return found + (FcPatternGetString(font, FC_FILE, 0, NULL) == FcResultMatch);
}
