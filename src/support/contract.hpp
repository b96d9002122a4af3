// Contracts as checks, as SQLite keeps them: a state that the code around it
// makes impossible is asserted in builds with assertions (Debug, and any
// build configured with QUELLDEX_ASSERTIONS=ON, as the sanitizer build is),
// and still answered gracefully where assertions are off:
//
//     if (QUELLDEX_NEVER(index == nullptr)) return nullptr;
//
// The condition is evaluated once either way, and a failed assertion names
// it and the line it stands on.
#pragma once

#include <cassert>

#define QUELLDEX_NEVER(impossible)                                  \
    ([](bool happened) noexcept {                                   \
        assert(!happened && "QUELLDEX_NEVER(" #impossible ")");     \
        return happened;                                            \
    }(static_cast<bool>(impossible)))
