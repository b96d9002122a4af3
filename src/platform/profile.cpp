// The catalogue's calls on the profile, and the session that keeps one
// store open for them.
#include "platform/profile.hpp"

#include "platform/profile_session.hpp"
#include "platform/warm_start_file.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace quelldex::platform {

SessionStore& sessionStore() noexcept {
    static SessionStore current;
    return current;
}

// Sessions nest: only the outermost makes a store, and inner ones share whatever it got. The depth
// is counted before the allocation, so a failed one leaves a null store but still pairs with the
// destructor.
ProfileSession::ProfileSession() noexcept {
    SessionStore& session = sessionStore();
    if (session.depth++ > 0) return;
    session.store = new (std::nothrow) ProfileStore(profileLockWaits(true));
    if (!session.store) return;
    session.store->beginBatch();
    session.store->snapshotReads();
}

ProfileSession::~ProfileSession() noexcept {
    SessionStore& session = sessionStore();
    if (--session.depth > 0) return;
    delete session.store;  // commits the batch
    // sessionStore() outlives the session, so calls made after it must find null here.
    session.store = nullptr;
}

// Without an open session that has a store, nothing is handed over and `take` is not called from
// here.
void profileHandOverValues(const char* app, const char* keyedBy, std::size_t keyListSize, ValueTaker take,
                           void* context) noexcept {
    if (ProfileStore* store = sessionStore().store) store->handOverValues(app, keyedBy, keyListSize, take, context);
}

bool profileSessionStamp(ProfileStamp* stamp) noexcept {
    const ProfileStore* store = sessionStore().store;
    return store && store->copyStamp(stamp);
}

// Fills `buffer` with names that each end in NUL, then one more NUL: "ab" and "cd" in 8 bytes take
// 7. In 4 bytes they become "ab", NUL, "c", with no closing NUL, and 4 is returned.
std::size_t profileQueryKeys(ProfileHandle profile, const char* app, char* buffer, std::size_t size) noexcept {
    if (size == 0) return 0;
    buffer[0] = '\0';
    return withStore(profile, [&](ProfileStore& store) {
        std::size_t used = 0;
        store.forEachKey(app, [&](const char* name, std::size_t length, bool) {
            if (keyListRoom({name, length}) == 0) return true;  // not listed
            const std::size_t copied = std::min(length, size - used);
            std::memcpy(buffer + used, name, copied);
            used += copied;
            if (used < size) buffer[used++] = '\0';
            return used < size;
        });
        if (used < size) buffer[used++] = '\0';
        return used;
    });
}

// `*length` goes in as the room offered and comes out as the full stored size, which may exceed
// the bytes copied; it is 0 when the read fails.
bool profileQueryData(ProfileHandle profile, const char* app, const char* key, void* buffer,
                      std::size_t* length) noexcept {
    const std::size_t offered = *length;
    *length = 0;
    return withStore(profile, [&](ProfileStore& store) {
        const void* data;
        std::size_t stored;
        if (!store.readValue(app, key, &data, &stored)) return false;
        if (stored) std::memcpy(buffer, data, std::min(offered, stored));
        // The copy out of `data` comes first, while the read is still open.
        store.finishRead();
        *length = stored;
        return true;
    });
}

std::size_t profileQueryString(ProfileHandle profile, const char* app, const char* key,
                               const char* fallback, char* buffer, std::size_t size) noexcept {
    if (size == 0) return 0;
    // The value need not end in NUL: at most size-1 of its bytes are read,
    // and the text ends at the first NUL they hold.
    std::size_t length = size - 1;
    if (profileQueryData(profile, app, key, buffer, &length)) {
        // `length` is now the stored size, so it is capped again: 6 bytes stored and a `size` of 4
        // put the NUL at index 3.
        buffer[std::min(length, size - 1)] = '\0';
    } else {
        const char* text = fallback ? fallback : "";
        length = std::min(std::strlen(text), size - 1);
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    // Counted afresh because a stored value may hold an earlier NUL; an empty value gives 1, not
    // the fallback.
    return std::strlen(buffer) + 1;
}

bool profileWriteData(ProfileHandle profile, const char* app, const char* key, const void* data,
                      std::size_t length) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.writeValue(app, key, data, length); });
}

}  // namespace quelldex::platform
