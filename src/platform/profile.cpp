#include "platform/profile.hpp"
#include "platform/profile_maintenance.hpp"

#include "platform/profile_store.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace quelldex::platform {

namespace {

ProfileStore* sessionStore = nullptr;
int sessionDepth = 0;

// Runs `use` on the session's store, or on one opened for this call alone.
template <typename Use> auto withStore(ProfileHandle profile, Use&& use) -> decltype(use(*sessionStore)) {
    using Result = decltype(use(*sessionStore));
    if (profile != HINI_USERPROFILE) return Result{};
    if (sessionStore) return use(*sessionStore);
    ProfileStore store;
    return use(store);
}

}  // namespace

ProfileSession::ProfileSession() noexcept {
    if (sessionDepth++ > 0) return;
    sessionStore = new (std::nothrow) ProfileStore(profileLockWaits(true));
    if (!sessionStore) return;
    sessionStore->beginBatch();
    sessionStore->snapshotReads();
}

ProfileSession::~ProfileSession() noexcept {
    if (--sessionDepth > 0) return;
    delete sessionStore;  // commits the batch
    sessionStore = nullptr;
}

ProfileWriteTransaction::ProfileWriteTransaction() noexcept {
    if (sessionDepth > 0) return;  // not nested: begun() stays false
    sessionStore = new (std::nothrow) ProfileStore();
    if (!sessionStore) return;
    owns_ = true;
    sessionDepth = 1;
    begun_ = sessionStore->beginWriteBatch();
    // Read after the lock is taken, so the reads see what the writes change.
    sessionStore->snapshotReads();
}

ProfileWriteTransaction::~ProfileWriteTransaction() noexcept {
    if (!owns_ || done_) return;
    sessionStore->abandonBatch();
    delete sessionStore;
    sessionStore = nullptr;
    sessionDepth = 0;
}

bool ProfileWriteTransaction::commit() noexcept {
    if (!owns_ || !begun_ || done_) return false;
    done_ = true;
    const bool committed = sessionStore->endBatch();
    delete sessionStore;
    sessionStore = nullptr;
    sessionDepth = 0;
    return committed;
}

void profileHandOverValues(const char* app, const char* keyedBy, ValueTaker take, void* context) noexcept {
    if (sessionStore) sessionStore->handOverValues(app, keyedBy, take, context);
}

ProfileState profileState() noexcept {
    return withStore(HINI_USERPROFILE, [](ProfileStore& store) {
        switch (store.kind()) {
            case ProfileStore::Kind::Ours: return ProfileState::Ours;
            case ProfileStore::Kind::Foreign: return ProfileState::Foreign;
            case ProfileStore::Kind::Unusable: return ProfileState::Unusable;
            case ProfileStore::Kind::Missing: break;
        }
        return ProfileState::Missing;
    });
}

std::size_t profileQueryKeys(ProfileHandle profile, const char* app, char* buffer, std::size_t size) noexcept {
    if (size == 0) return 0;
    buffer[0] = '\0';
    return withStore(profile, [&](ProfileStore& store) {
        std::size_t used = 0;
        store.forEachKey(app, [&](const char* name, std::size_t length) {
            // An empty name, or one holding a NUL, cannot be told apart from
            // the list's own separators; such a key is not listed.
            if (length == 0 || std::memchr(name, '\0', length)) return true;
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

bool profileQueryData(ProfileHandle profile, const char* app, const char* key, void* buffer,
                      std::size_t* length) noexcept {
    const std::size_t offered = *length;
    *length = 0;
    return withStore(profile, [&](ProfileStore& store) {
        const void* data;
        std::size_t stored;
        if (!store.readValue(app, key, &data, &stored)) return false;
        if (stored) std::memcpy(buffer, data, std::min(offered, stored));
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
        buffer[std::min(length, size - 1)] = '\0';
    } else {
        const char* text = fallback ? fallback : "";
        length = std::min(std::strlen(text), size - 1);
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return std::strlen(buffer) + 1;
}

bool profileWriteData(ProfileHandle profile, const char* app, const char* key, const void* data,
                      std::size_t length) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.writeValue(app, key, data, length); });
}

bool profileWriteString(ProfileHandle profile, const char* app, const char* key, const char* text) noexcept {
    return profileWriteData(profile, app, key, text, std::strlen(text));
}

bool profileDeleteKey(ProfileHandle profile, const char* app, const char* key) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.deleteKey(app, key); });
}

bool profileDeleteApp(ProfileHandle profile, const char* app) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.deleteApp(app); });
}

bool profileDeleteKeysNotIn(ProfileHandle profile, const char* app, const char* keyedBy, std::size_t* removed) noexcept {
    *removed = 0;
    return withStore(profile, [&](ProfileStore& store) { return store.deleteKeysNotIn(app, keyedBy, removed); });
}

bool profileListKeys(ProfileHandle profile, const char* app, std::vector<std::string>& keys) noexcept {
    keys.clear();
    try {
        const bool read = withStore(profile, [&](ProfileStore& store) {
            return store.forEachKey(app, [&](const char* name, std::size_t length) {
                keys.emplace_back(name, length);
                return true;
            });
        });
        if (!read) keys.clear();
        return read;
    } catch (...) {
        keys.clear();
        return false;
    }
}

}  // namespace quelldex::platform
