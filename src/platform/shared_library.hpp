// Libraries the library loads when it first needs them, rather than at a
// client's start: a start-up whose cached records are all fresh reads no font
// file, and need not pay for loading FreeType (and what it links) and
// resolving its symbols.
#pragma once

namespace quelldex::platform {

// The library of this SONAME ("libfreetype.so.6"), loaded if need be and
// never unloaded; null when it cannot be loaded (absent, or memory ran out,
// which counts as a shortage: support/memory_shortage.hpp; a later call
// tries again).
void* loadSharedLibrary(const char* soname) noexcept;

// Whether the library of this SONAME is loaded in the process already, by
// anyone; it is not loaded for asking.
bool sharedLibraryLoaded(const char* soname) noexcept;

// The address of `name` in a library loadSharedLibrary() gave; null when it
// has none.
void* sharedLibrarySymbol(void* library, const char* name) noexcept;

}  // namespace quelldex::platform
