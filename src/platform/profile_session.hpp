// Which store the profile calls of this process go to: the one a session or
// a write transaction keeps open, or one opened for a single call. Private
// to the calls over the store (profile.cpp, profile_maintenance.cpp).
#pragma once

#include "platform/profile_store.hpp"

namespace quelldex::platform {

// The store that every call goes to while a session or a write transaction
// lives (null otherwise), and how deeply sessions are nested in it.
struct SessionStore {
    ProfileStore* store = nullptr;
    int depth = 0;
};
SessionStore& sessionStore() noexcept;

// Runs `use` on the session's store, or on one opened for this call alone.
// A handle other than the user profile's names no profile: `use` is not run
// and the answer is its type's empty value.
template <typename Use> auto withStore(ProfileHandle profile, Use&& use) -> decltype(use(*sessionStore().store)) {
    using Result = decltype(use(*sessionStore().store));
    if (profile != HINI_USERPROFILE) return Result{};
    if (ProfileStore* store = sessionStore().store) return use(*store);
    ProfileStore store;
    return use(store);
}

}  // namespace quelldex::platform
