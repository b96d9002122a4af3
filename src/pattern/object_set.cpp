// FcObjectSetBuild and FcObjectSetDestroy.
#include <fontconfig/fontconfig.h>

#include <cstdlib>

// Object sets exist so that client code links; they are never consulted.
extern "C" FcObjectSet* FcObjectSetBuild(const char*, ...) {
    return static_cast<FcObjectSet*>(std::calloc(1, sizeof(FcObjectSet)));
}

extern "C" void FcObjectSetDestroy(FcObjectSet* os) { std::free(os); }
