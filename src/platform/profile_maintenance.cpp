// The profile calls that only the tools make (profile_maintenance.hpp).
#include "platform/profile_maintenance.hpp"

#include "platform/profile_session.hpp"
#include "support/contract.hpp"

#include <cstring>
#include <new>

namespace quelldex::platform {

bool profileWriteString(ProfileHandle profile, const char* app, const char* key, const char* text) noexcept {
    // strlen() leaves out the terminating NUL, so "abc" is passed on with length 3; `text` must
    // not be null.
    return profileWriteData(profile, app, key, text, std::strlen(text));
}

bool profileDeleteKey(ProfileHandle profile, const char* app, const char* key) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.deleteKey(app, key); });
}

bool profileDeleteApp(ProfileHandle profile, const char* app) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.deleteApp(app); });
}

// `removed` must not be null: it is zeroed before the store is reached, so the caller reads a
// defined count even when the call fails early.
bool profileDeleteKeysNotIn(ProfileHandle profile, const char* app, const char* keyedBy, std::size_t* removed) noexcept {
    *removed = 0;
    return withStore(profile, [&](ProfileStore& store) { return store.deleteKeysNotIn(app, keyedBy, removed); });
}

namespace {

// Every key of `app` into `keys`, each as `make(name, length, text)` makes
// it; as profileListKeys.
template <typename Key, typename Make>
bool listKeysInto(ProfileHandle profile, const char* app, std::vector<Key>& keys, Make make) noexcept {
    keys.clear();
    try {
        // Building a key or growing the vector may throw, which must not leave this noexcept
        // function: the catch turns it into an empty list and false.
        const bool read = withStore(profile, [&](ProfileStore& store) {
            return store.forEachKey(app, [&](const char* name, std::size_t length, bool text) {
                keys.push_back(make(name, length, text));
                return true;
            });
        });
        // A read that fails after three keys gives none, so a partial list is not taken for the
        // whole one.
        if (!read) keys.clear();
        return read;
    } catch (...) {
        keys.clear();
        return false;
    }
}

}  // namespace

bool profileListKeys(ProfileHandle profile, const char* app, std::vector<std::string>& keys) noexcept {
    return listKeysInto(profile, app, keys,
                        [](const char* name, std::size_t length, bool) { return std::string(name, length); });
}

bool profileListStoredKeys(ProfileHandle profile, const char* app, std::vector<StoredKey>& keys) noexcept {
    return listKeysInto(profile, app, keys, [](const char* name, std::size_t length, bool text) {
        // The text flag is kept with the name because profileReadStoredValue() and
        // profileDeleteStoredKey() hand both back to the store to find the same key.
        return StoredKey{std::string(name, length), text};
    });
}

bool profileReadStoredValue(ProfileHandle profile, const char* app, const StoredKey& key,
                            std::optional<std::string>& value) noexcept {
    // Cleared first, so an absent key shows as true with no value, while a failed read returns
    // false.
    value.reset();
    try {
        return withStore(profile, [&](ProfileStore& store) {
            const void* data;
            std::size_t length;
            if (store.readValue(app, key.name, key.text, &data, &length)) {
                // Copied by length, so NUL bytes inside the value survive, and before finishRead()
                // ends the read that supplied the bytes.
                value.emplace(static_cast<const char*>(data), length);
                store.finishRead();
                return true;
            }
            return !store.readFailed();  // absent, not unreadable
        });
    } catch (...) {
        return false;
    }
}

bool profileDeleteStoredKey(ProfileHandle profile, const char* app, const StoredKey& key) noexcept {
    return withStore(profile, [&](ProfileStore& store) { return store.deleteKey(app, key.name, key.text); });
}

ProfileWriteTransaction::ProfileWriteTransaction() noexcept {
    SessionStore& session = sessionStore();
    if (QUELLDEX_NEVER(session.depth > 0)) return;  // not nested: begun() stays false
    session.store = new (std::nothrow) ProfileStore();
    if (!session.store) return;
    // Set before the batch begins: if beginWriteBatch() fails, commit() refuses, but the
    // destructor still closes the session.
    owns_ = true;
    session.depth = 1;
    begun_ = session.store->beginWriteBatch();
    // Read after the lock is taken, so the reads see what the writes change.
    session.store->snapshotReads();
}

namespace {

// The depth must return to zero here, or the next ProfileWriteTransaction would take itself for a
// nested one and not begin.
void closeSession(SessionStore& session) noexcept {
    delete session.store;
    session.store = nullptr;
    session.depth = 0;
}

}  // namespace

ProfileWriteTransaction::~ProfileWriteTransaction() noexcept {
    // A nested transaction owns nothing and must leave the outer one's session open; after
    // commit() the store is already deleted.
    if (!owns_ || done_) return;
    SessionStore& session = sessionStore();
    session.store->abandonBatch();
    closeSession(session);
}

bool ProfileWriteTransaction::commit() noexcept {
    if (!owns_ || !begun_ || done_) return false;
    // Set before the outcome is known: even when endBatch() fails, the session is closed below and
    // the destructor must not touch it again.
    done_ = true;
    SessionStore& session = sessionStore();
    const bool committed = session.store->endBatch();
    closeSession(session);
    return committed;
}

ProfileState profileState() noexcept {
    return withStore(HINI_USERPROFILE, [](ProfileStore& store) { return store.state(); });
}

std::string profilePath() { return profileLocation().file; }

bool profileDamaged() noexcept {
    // Damage that an earlier call of this process met also counts, even when the page check now
    // reports none.
    return withStore(HINI_USERPROFILE, [](ProfileStore& store) { return store.checkPages(); }) || profileDamageMet();
}

std::string profileFormDifference() {
    return withStore(HINI_USERPROFILE, [](ProfileStore& store) { return store.formDifference(); });
}

}  // namespace quelldex::platform
