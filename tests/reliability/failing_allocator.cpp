#include "failing_allocator.hpp"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <new>

// The real allocator is the next definition after this executable's: the C
// library's, or the address sanitizer's when it is loaded. Looking it up may
// itself allocate, so the few blocks asked for meanwhile come from a static
// arena that is never given back.

namespace {

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);

MallocFn realMalloc = nullptr;
CallocFn realCalloc = nullptr;
ReallocFn realRealloc = nullptr;
FreeFn realFree = nullptr;
bool resolving = false;

alignas(std::max_align_t) unsigned char arena[64 * 1024];
std::size_t arenaUsed = 0;

bool inArena(const void* p) { return p >= arena && p < arena + sizeof arena; }

void* arenaAllocate(std::size_t size) {
    // Rounds up to the strictest alignment so that the next block starts aligned: where that is
    // 16, a request for 20 bytes takes 32.
    const std::size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (rounded > sizeof arena - arenaUsed) return nullptr;
    void* p = arena + arenaUsed;
    arenaUsed += rounded;
    std::memset(p, 0, rounded);
    return p;
}

bool resolve() {
    if (realFree) return true;
    // A lookup that allocates re-enters here through malloc or calloc; false sends that request to
    // the arena instead of recursing into dlsym.
    if (resolving) return false;
    resolving = true;
    realMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
    realCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
    realRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
    // Assigned last, because a non-null realFree is what marks the lookup as done.
    realFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
    resolving = false;
    return realFree != nullptr;
}

quelldex::testing::faults::FaultPlan plan;
bool armed = false;
long seen = 0;
long injected = 0;
long live = 0;

// Counts one allocation of the armed window; true when it must fail.
bool shouldFail() {
    if (!armed) return false;
    ++seen;
    // With failAt 3, only the third request fails, or the third and all later ones if persistent;
    // with 0, requests are just counted.
    const bool fail = plan.failAt > 0 && (seen == plan.failAt || (plan.persistent && seen > plan.failAt));
    if (fail) ++injected;
    return fail;
}

}  // namespace

namespace quelldex::testing::faults {

// The live count is not reset, so a leak check has to compare its values before and after.
ArmedFaults::ArmedFaults(FaultPlan armedPlan) noexcept {
    plan = armedPlan;
    seen = 0;
    injected = 0;
    armed = true;
}

ArmedFaults::~ArmedFaults() { armed = false; }

long allocationsSeen() noexcept { return seen; }
long faultsInjected() noexcept { return injected; }
long liveBlocks() noexcept { return live; }

}  // namespace quelldex::testing::faults

extern "C" {

void* malloc(std::size_t size) {
    if (!resolve()) return arenaAllocate(size);
    if (shouldFail()) return nullptr;
    void* p = realMalloc(size);
    if (p) ++live;
    return p;
}

void* calloc(std::size_t count, std::size_t size) {
    if (!resolve()) return arenaAllocate(count * size);
    if (shouldFail()) return nullptr;
    void* p = realCalloc(count, size);
    if (p) ++live;
    return p;
}

void* realloc(void* old, std::size_t size) {
    if (!resolve() || inArena(old)) {
        void* p = malloc(size);
        if (p && old) {
            const auto* from = static_cast<const unsigned char*>(old);
            // The arena records no block sizes, so the copy is bounded by the end of its used
            // part.
            const std::size_t available = static_cast<std::size_t>(arena + arenaUsed - from);
            std::memcpy(p, old, size < available ? size : available);
        }
        return p;
    }
    // Handled ahead of shouldFail, so a release neither takes a number in the plan nor fails.
    if (old && size == 0) {  // frees, as the C library does
        realFree(old);
        --live;
        return nullptr;
    }
    if (shouldFail()) return nullptr;
    void* p = realRealloc(old, size);
    // Resizing an existing block leaves the count alone.
    if (p && !old) ++live;
    return p;
}

void free(void* p) {
    // Arena blocks were never added to the live count, so they must not lower it.
    if (!p || inArena(p)) return;
    resolve();
    realFree(p);
    --live;
}

char* strdup(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

}  // extern "C"

// operator new fails as malloc does; no new-handler is consulted.
void* operator new(std::size_t size) {
    // Asks for at least one byte, since malloc(0) may return null, which would look like a
    // failure.
    if (void* p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }

// LeakSanitizer asks the program for suppressions of its own. The dynamic
// loader keeps what it allocates for a library it loads (the library loads
// FreeType and SQLite when it first needs them) for as long as the library
// stays; it allocates through the process's malloc, which this file
// replaces, so the sanitizer no longer sees those blocks as the loader's and
// takes them for leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_map_object_deps\nleak:dl_open_worker\n"; }
