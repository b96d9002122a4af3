// The porting library's tables: made on first use without allocating (so
// that first use cannot fail), and never destroyed, since a program may
// still destroy its patterns from an exit handler.
#pragma once

#include <new>

namespace quelldex::porting {

template <typename T> T& lasting() noexcept {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const object = new (storage) T;
    return *object;
}

}  // namespace quelldex::porting
