// The exported functions are C: nothing may unwind through them. Each runs
// its body through guarded(), which turns any exception that escapes into
// the function's documented failure answer.
#pragma once

#include <utility>

namespace quelldex {

template <typename Result, typename Body> Result guarded(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body> void guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace quelldex
