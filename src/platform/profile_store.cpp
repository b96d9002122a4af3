// The profile store's reads, writes and batches, and the faults its calls
// meet.
#include "platform/profile_store.hpp"

#include "platform/sqlite_calls.hpp"
#include "support/memory_shortage.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>
#include <string_view>
#include <sys/stat.h>

namespace quelldex::platform {

namespace {

std::atomic<ProfileFault> lastFault{ProfileFault::None};
std::atomic<bool> damageMet{false};

// A batch keeps the pages it changes until the commit; with the reading
// cache they would be written out mid-batch and read back (in KiB, negative
// as the pragma takes it).
constexpr const char* kWritingCacheSize = "PRAGMA cache_size=-4096";

}  // namespace

void ProfileStore::setFault(ProfileFault fault) noexcept {
    // What a read could not give for want of memory is missing from its
    // answer: the start-up must know that the catalogue it made is short.
    if (fault == ProfileFault::NoMemory) noteMemoryShortage();
    setFaultKeepingAnswers(fault);
}

void ProfileStore::setFaultKeepingAnswers(ProfileFault fault) noexcept {
    fault_ = fault;
    lastFault.store(fault, std::memory_order_relaxed);
    if (fault == ProfileFault::Damaged) damageMet.store(true, std::memory_order_relaxed);
}

bool profileDamageMet() noexcept { return damageMet.load(std::memory_order_relaxed); }

bool ProfileStore::checkPages() noexcept {
    if (!readable()) return false;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite().prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK) rc = sqlite().step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* answer = sqlite().column_text(check, 0);
        damaged = answer && std::string_view(reinterpret_cast<const char*>(answer)) != "ok";
        if (damaged) setFault(ProfileFault::Damaged);
    } else if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        const ProfileFault fault = faultOf(rc);
        damaged = fault == ProfileFault::Damaged;
        setFault(fault);
    }
    sqlite().finalize(check);
    return damaged;
}

ProfileFault ProfileStore::faultOf(int rc) const noexcept {
    return faultOfResult(rc, db_ ? sqlite().system_errno(db_) : 0);
}

ProfileFault profileLastFault() noexcept { return lastFault.load(std::memory_order_relaxed); }

bool ProfileStore::prepare(sqlite3_stmt** statement, const char* sql) noexcept {
    if (*statement) {
        sqlite().reset(*statement);
        sqlite().clear_bindings(*statement);
        return true;
    }
    if (!db_) return false;
    const int rc = sqlite().prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) setFault(faultOf(rc));
    return rc == SQLITE_OK;
}

// A key's bytes as text, or as data for a key another tool stored so: the
// two never compare equal.
void ProfileStore::bindKey(sqlite3_stmt* statement, int parameter, std::string_view key, bool textKey) noexcept {
    const int length = static_cast<int>(std::min<std::size_t>(key.size(), INT_MAX));
    // A zero-length blob must still be a blob, not NULL.
    if (textKey) sqlite().bind_text(statement, parameter, key.data(), length, SQLITE_STATIC);
    else sqlite().bind_blob(statement, parameter, length ? key.data() : "", length, SQLITE_STATIC);
}

bool ProfileStore::keysStatement(const char* app) noexcept {
    if (!readable()) return false;
    if (!prepare(&selectKeys_, "SELECT key FROM profile WHERE app = ?1 ORDER BY rowid")) return false;
    keysEnded_ = SQLITE_OK;
    return sqlite().bind_text(selectKeys_, 1, app, -1, SQLITE_STATIC) == SQLITE_OK;
}

bool ProfileStore::nextKey(sqlite3_stmt* keys, const unsigned char** name, std::size_t* length, bool* text) noexcept {
    // A table made by another tool may hold a NULL key: it names nothing
    // and is passed over, rather than ending the enumeration there.
    int rc;
    while ((rc = sqlite().step(keys)) == SQLITE_ROW && sqlite().column_type(keys, 0) == SQLITE_NULL) {
    }
    if (rc != SQLITE_ROW) {
        keysEnded_ = rc;
        if (rc != SQLITE_DONE) setFault(faultOf(rc));
        return false;
    }
    *text = sqlite().column_type(keys, 0) == SQLITE_TEXT;  // before the conversion
    *name = sqlite().column_text(keys, 0);
    *length = static_cast<std::size_t>(sqlite().column_bytes(keys, 0));
    if (!*name) {
        keysEnded_ = SQLITE_NOMEM;
        setFault(ProfileFault::NoMemory);
    }
    return *name != nullptr;
}

bool ProfileStore::finishKeys() noexcept {
    if (selectKeys_) sqlite().reset(selectKeys_);
    return keysEnded_ == SQLITE_DONE;
}

bool ProfileStore::readValue(const char* app, std::string_view key, bool textKey, const void** data,
                             std::size_t* length) noexcept {
    readFailed_ = false;
    if (!readable()) {
        readFailed_ = state_ != ProfileState::Missing;  // a missing profile holds nothing
        return false;
    }
    // The snapshot finds text keys only; a key stored as data is asked of
    // the profile.
    if (ProfileSnapshot* taken = textKey ? snapshot() : nullptr) {
        const ProfileSnapshot::Entry* entry = taken->find(app, key);
        if (!entry) {
            if (taken->knowsAbsent(app, key)) return false;
        } else if (!entry->rewritten) {
            *data = entry->value.data();
            *length = entry->value.size();
            return true;
        }
    }
    if (!prepare(&selectValue_, "SELECT value FROM profile WHERE app = ?1 AND key = ?2")) {
        readFailed_ = true;
        return false;
    }
    sqlite().bind_text(selectValue_, 1, app, -1, SQLITE_STATIC);
    bindKey(selectValue_, 2, key, textKey);
    const int rc = sqlite().step(selectValue_);
    if (rc != SQLITE_ROW) {
        readFailed_ = rc != SQLITE_DONE;
        if (readFailed_) setFault(faultOf(rc));
        finishRead();
        return false;
    }
    // Text and blob values alike are read as their bytes.
    const void* bytes = sqlite().column_blob(selectValue_, 0);
    const int size = sqlite().column_bytes(selectValue_, 0);
    if (!bytes && size > 0) {  // out of memory converting the value
        setFault(ProfileFault::NoMemory);
        readFailed_ = true;
        finishRead();
        return false;
    }
    *data = bytes;
    *length = static_cast<std::size_t>(size);
    return true;
}

void ProfileStore::finishRead() noexcept {
    if (selectValue_) sqlite().reset(selectValue_);
}

// Keeps the snapshot in step with what this connection now reads. When it
// cannot follow (no memory, past the bound), it is dropped, and every read
// goes to the profile.
void ProfileStore::snapshotWrite(const char* app, const char* key) noexcept {
    if (!snapshot_) return;
    try {
        if (snapshot_->rewrite(app, key)) return;
    } catch (...) {
    }
    snapshot_.reset();
}

// How a commit reaches the disk concerns writes alone: a start-up that
// only reads never runs these statements.
void ProfileStore::applyWriteSettings() noexcept {
    if (writeSettingsApplied_) return;
    writeSettingsApplied_ = true;
    // The library makes profiles with the rollback journal, which a reader
    // neither creates nor touches: a start-up that finds its records fresh
    // makes no file beside the profile. A commit flushes the journal and
    // then the profile (synchronous=FULL), so a crash or a power cut leaves
    // a journal that the next opener rolls back, never a damaged profile.
    // A profile in WAL mode (made by another tool or an earlier build) stays
    // so, and flushes its log at each commit just the same: a commit that
    // was reported done survives a power cut.
    sqlite().exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

bool ProfileStore::ensureTransaction() noexcept {
    stamped_ = false;  // the profile is about to change
    if (batch_ && batchFailed_) return false;
    applyWriteSettings();
    if (!batch_ || inTransaction_) return true;
    sqlite().exec(db_, kWritingCacheSize, nullptr, nullptr, nullptr);
    // IMMEDIATE takes the write lock now, so the busy wait happens here
    // rather than as a failed upgrade in the middle of the batch.
    writing_ = true;
    const int rc = sqlite().exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    writing_ = false;
    inTransaction_ = rc == SQLITE_OK;
    if (!inTransaction_) {
        setFaultKeepingAnswers(faultOf(rc));
        batchFailed_ = true;
    }
    return inTransaction_;
}

bool ProfileStore::stepWrite(sqlite3_stmt* statement) noexcept {
    writing_ = true;
    const int rc = sqlite().step(statement);
    writing_ = false;
    sqlite().reset(statement);
    if (rc == SQLITE_DONE) return true;
    setFaultKeepingAnswers(faultOf(rc));
    if (batch_) abandonBatch();
    else snapshot_.reset();  // it may hold what the failure undid
    return false;
}

// Ends a batch whose write failed: what it wrote is rolled back (SQLite
// has already done so after some failures, such as a full disk, and would
// then commit each later write on its own), and its later writes fail.
void ProfileStore::abandonBatch() noexcept {
    batchFailed_ = true;
    if (db_ && !sqlite().get_autocommit(db_)) sqlite().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    snapshot_.reset();  // it may hold what the rollback undid
}

bool ProfileStore::writeValue(const char* app, const char* key, const void* data,
                              std::size_t length) noexcept {
    if (length > static_cast<std::size_t>(INT_MAX)) return false;
    if (!ensureWritable() || !ensureTransaction()) return false;
    if (!prepare(&upsertValue_,
                 "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(app, key) DO UPDATE SET value = excluded.value"))
        return false;
    sqlite().bind_text(upsertValue_, 1, app, -1, SQLITE_STATIC);
    sqlite().bind_text(upsertValue_, 2, key, -1, SQLITE_STATIC);
    // A zero-length blob must still be a blob, not NULL (the column is NOT NULL).
    sqlite().bind_blob(upsertValue_, 3, length ? data : "", static_cast<int>(length), SQLITE_STATIC);
    if (!stepWrite(upsertValue_)) return false;
    snapshotWrite(app, key);
    return true;
}

bool ProfileStore::deleteKey(const char* app, std::string_view key, bool textKey) noexcept {
    if (state_ != ProfileState::Ours) {
        refuseWrite();  // a missing profile holds no key: nothing to say
        return false;
    }
    if (!ensureTransaction()) return false;
    if (!prepare(&deleteValue_, "DELETE FROM profile WHERE app = ?1 AND key = ?2")) return false;
    sqlite().bind_text(deleteValue_, 1, app, -1, SQLITE_STATIC);
    bindKey(deleteValue_, 2, key, textKey);
    // Deleting is rare in a session; the snapshot is dropped, not edited.
    snapshot_.reset();
    return stepWrite(deleteValue_) && sqlite().changes(db_) > 0;
}

bool ProfileStore::deleteApp(const char* app) noexcept {
    if (state_ == ProfileState::Missing) return true;
    if (!ensureWritable() || !ensureTransaction()) return false;
    if (!prepare(&deleteAllValues_, "DELETE FROM profile WHERE app = ?1")) return false;
    sqlite().bind_text(deleteAllValues_, 1, app, -1, SQLITE_STATIC);
    snapshot_.reset();
    return stepWrite(deleteAllValues_);
}

bool ProfileStore::beginWriteBatch() noexcept {
    batch_ = true;
    return ensureWritable() && ensureTransaction();
}

bool ProfileStore::deleteKeysNotIn(const char* app, const char* keyedBy, std::size_t* removed) noexcept {
    *removed = 0;
    if (state_ == ProfileState::Missing) return true;
    if (!ensureWritable() || !ensureTransaction()) return false;
    // NOT IN over a list holding NULL is never true: NULL keys are left out.
    if (!prepare(&deleteUnmatched_,
                 "DELETE FROM profile WHERE app = ?1 AND key NOT IN "
                 "(SELECT key FROM profile WHERE app = ?2 AND key IS NOT NULL)"))
        return false;
    sqlite().bind_text(deleteUnmatched_, 1, app, -1, SQLITE_STATIC);
    sqlite().bind_text(deleteUnmatched_, 2, keyedBy, -1, SQLITE_STATIC);
    snapshot_.reset();
    if (!stepWrite(deleteUnmatched_)) return false;
    *removed = static_cast<std::size_t>(sqlite().changes(db_));
    return true;
}

bool ProfileStore::endBatch() noexcept {
    batch_ = false;
    const bool failed = batchFailed_;
    batchFailed_ = false;
    if (!inTransaction_) return !failed;
    inTransaction_ = false;
    writing_ = true;
    const int rc = sqlite().exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    writing_ = false;
    if (rc == SQLITE_OK) return true;
    setFaultKeepingAnswers(faultOf(rc));
    sqlite().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace quelldex::platform
