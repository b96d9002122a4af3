/*
 * Runs FreeType on the C heap through wrappers that share one failure counter, which only rises.
 * FT_Add_Default_Modules returns no error, so startFreeType compares the counter before and after
 * it and undoes the start if it moved.
 */
#include "catalogue/free_type.hpp"

#include <cstdlib>

#include FT_MODULE_H

namespace quelldex::catalogue {

namespace {

unsigned long freeTypeFailures = 0;

void* allocate(FT_Memory, long size) {
    void* block = std::malloc(static_cast<std::size_t>(size));
    // A null for size 0 is a permitted answer from malloc, not a shortage, so it is not counted.
    if (!block && size > 0) ++freeTypeFailures;
    return block;
}

void release(FT_Memory, void* block) { std::free(block); }

void* reallocate(FT_Memory, long, long newSize, void* block) {
    void* grown = std::realloc(block, static_cast<std::size_t>(newSize));
    if (!grown && newSize > 0) ++freeTypeFailures;
    return grown;
}

// In static storage because the library keeps this pointer and allocates through it until
// FT_Done_Library.
FT_MemoryRec_ watchedMemory = {nullptr, allocate, release, reallocate};

}  // namespace

FT_Error startFreeType(FT_Library* library) noexcept {
    const unsigned long before = freeTypeFailures;
    FT_Error error = FT_New_Library(&watchedMemory, library);
    if (error) return error;
    FT_Add_Default_Modules(*library);  // reports no error of its own
    if (freeTypeFailures != before) {
        FT_Done_Library(*library);
        *library = nullptr;
        return FT_Err_Out_Of_Memory;
    }
    FT_Set_Default_Properties(*library);
    return 0;
}

void stopFreeType(FT_Library library) noexcept { FT_Done_Library(library); }

unsigned long freeTypeAllocationFailures() noexcept { return freeTypeFailures; }

}  // namespace quelldex::catalogue
