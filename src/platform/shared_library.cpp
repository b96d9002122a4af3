#include "platform/shared_library.hpp"

#include "support/memory_shortage.hpp"

#include <cstring>
#include <dlfcn.h>

namespace quelldex::platform {

void* loadSharedLibrary(const char* soname) noexcept {
    // Its symbols stay its own (RTLD_LOCAL): they are reached through
    // sharedLibrarySymbol() alone, and bind now, so that a missing one shows
    // here rather than as a failed call in the middle of a start-up.
    void* const library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    // The loader says why only in words: a shortage of memory is told by
    // the system's own ("Cannot allocate memory"), and counts as one.
    if (!library) {
        const char* const why = dlerror();
        if (why && std::strstr(why, "allocate memory")) noteMemoryShortage();
    }
    return library;
}

bool sharedLibraryLoaded(const char* soname) noexcept {
    void* const library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    if (library) dlclose(library);  // the reference the question took
    return library != nullptr;
}

void* sharedLibrarySymbol(void* library, const char* name) noexcept {
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace quelldex::platform
