// Every call of the porting library is a C function: nothing may unwind
// through it. atBoundary() runs a call's body and turns anything thrown
// (std::bad_alloc, in practice) into the call's documented failure answer.
#pragma once

#include <type_traits>

namespace quelldex::porting {

template <typename Body, typename Result = std::invoke_result_t<Body>>
Result atBoundary(Body&& body, Result onFailure) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body> void atBoundary(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace quelldex::porting
