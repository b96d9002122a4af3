// The pass in which a session copies the profile (snapshotReads()): every
// row of a small profile file; of a large one, what the reader of the
// handed-over values needs (handOverValues()).
#include "platform/profile_store.hpp"

#include "platform/sqlite_calls.hpp"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <sys/stat.h>

namespace quelldex::platform {

namespace {

// A column's bytes, read as a value: one call per column rather than three,
// each of which goes through the statement's checks again, in a pass over
// many rows. The connection is this thread's alone, which reading a
// column's value directly requires. Throws std::bad_alloc.
std::string_view bytesOf(sqlite3_value* column) {
    const auto* bytes = static_cast<const char*>(sqlite().value_blob(column));
    const auto size = static_cast<std::size_t>(sqlite().value_bytes(column));
    if (!bytes && size > 0) throw std::bad_alloc();
    return {bytes ? bytes : "", size};
}

// A large profile's pages are read out of their order (the key index), and
// some of them more than once with the small reading cache: with this one,
// each is read once.
constexpr const char* kLargeProfileCacheSize = "PRAGMA cache_size=-4096";

// In file order: beyond four rows for each of the owner's, this many more
// make the pass leave the owner's rows to the key index: a profile whose
// rows are mostly others' from the start (records of fonts unregistered
// long ago, before the registrations).
constexpr std::size_t kRowsBeyondTheOwners = 1024;

}  // namespace

// The snapshot, taken on first use; null when reads are not snapshotted, the
// profile cannot be read, or the copy could not be made or was dropped.
ProfileSnapshot* ProfileStore::snapshot() noexcept {
    if (!snapshotReads_ || !readable()) return nullptr;
    if (snapshotTried_) return snapshot_.get();
    snapshotTried_ = true;
    // Rows whose application is not text cannot be named by any call, and a
    // NULL key names nothing; keys of other types are listed but cannot be
    // looked up, as with the queries that name them.
    //
    // A profile file of a few megabytes is read in one pass, cheaper than
    // a lookup per font. A larger one holds many registrations, or mostly
    // records that no registration names (the cache keeps them for good):
    // then the pass reads the owner's rows and of the handed-over
    // application only the values under the owner's keys, so that what else
    // the profile holds costs it nothing.
    struct stat status;
    const bool large = handOverApp_ && ::stat(location_.file.c_str(), &status) == 0 &&
                       static_cast<std::size_t>(status.st_size) > kMaxSnapshotBytes;
    try {
        if (!large) {
            copyEveryRow();
        } else {
            sqlite().exec(db_, kLargeProfileCacheSize, nullptr, nullptr, nullptr);
            std::unique_ptr<ProfileSnapshot> abandoned;
            if (!copyInFileOrder(abandoned)) copyThroughIndex(abandoned.get());
        }
    } catch (...) {
        snapshot_.reset();
    }
    for (sqlite3_stmt* statement : {selectAll_, selectHandedOver_, selectInOrder_, countOwned_, selectValue_})
        if (statement) sqlite().reset(statement);
    return snapshot_.get();
}

// Appends each row of `rows` (app, key, value) to `taken`, handing over the
// values of `handOverApp` under text keys; SQLITE_DONE, SQLITE_FULL past
// the copy's bound, or the error. Throws std::bad_alloc.
int ProfileStore::copyRows(sqlite3_stmt* rows, ProfileSnapshot& taken, std::string_view handOverApp, bool stamp) {
    int rc;
    while ((rc = sqlite().step(rows)) == SQLITE_ROW) {
        if (stamp) {
            takeStamp();
            stamp = false;
        }
        sqlite3_value* const appColumn = sqlite().column_value(rows, 0);
        sqlite3_value* const keyColumn = sqlite().column_value(rows, 1);
        sqlite3_value* const valueColumn = sqlite().column_value(rows, 2);
        // Types first: reading a column as bytes converts it.
        const int keyType = sqlite().value_type(keyColumn);
        if (sqlite().value_type(appColumn) != SQLITE_TEXT || keyType == SQLITE_NULL) continue;
        const std::string_view app = bytesOf(appColumn);
        if (!handOverApp.empty() && keyType == SQLITE_TEXT && app == handOverApp) {
            if (!handOver(taken, bytesOf(keyColumn), bytesOf(valueColumn))) return SQLITE_FULL;
            continue;
        }
        if (!taken.append(app, bytesOf(keyColumn), bytesOf(valueColumn), keyType == SQLITE_TEXT)) return SQLITE_FULL;
    }
    return rc;
}

bool ProfileStore::handOver(ProfileSnapshot& taken, std::string_view key, std::string_view value) {
    take_(takeContext_, key.data(), key.size(), value.data(), value.size());
    return taken.append(handOverApp_, key, {}, true, true);
}

void ProfileStore::keepSnapshot(std::unique_ptr<ProfileSnapshot> taken, int rc) noexcept {
    if (rc == SQLITE_DONE) snapshot_ = std::move(taken);
    else if (rc != SQLITE_FULL) setFaultKeepingAnswers(faultOf(rc));  // reads go to the profile
}

void ProfileStore::copyEveryRow() {
    if (!prepare(&selectAll_, "SELECT app, key, value FROM profile ORDER BY rowid")) return;
    auto taken = std::make_unique<ProfileSnapshot>(kMaxSnapshotBytes);
    const int rc = copyRows(selectAll_, *taken, handOverApp_ ? handOverApp_ : std::string_view(), true);
    keepSnapshot(std::move(taken), rc);
}

// While a statement steps, its read lock keeps every writer out: the file
// and its header are then the state that the rows come from. The header is
// read through the connection's own file, and the path must still name that
// file (a profile replaced by a rename is not stamped as the one read).
void ProfileStore::takeStamp() noexcept {
    sqlite3_file* file = nullptr;
    int moved = 1;
    unsigned char header[kDatabaseHeaderSize];
    stamped_ = sqlite().file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
               file->pMethods && sqlite().file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
               !moved && file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
               stampOf(location_.file, header, &stamp_) && stampSettled(stamp_);
}

// Both through the key index: the owner's rows, then the handed-over
// values under its keys, driven by the owner's keys in the index's order
// (one lookup per key). What `handedBefore` holds of the handed-over
// application was handed over already, and is not again.
void ProfileStore::copyThroughIndex(ProfileSnapshot* handedBefore) {
    if (!prepare(&selectAll_, "SELECT app, key, value FROM profile WHERE app = ?1 ORDER BY rowid") ||
        !prepare(&selectHandedOver_,
                 "SELECT handed.key, handed.value FROM profile AS owner JOIN profile AS handed "
                 "ON handed.app = ?1 AND handed.key = owner.key WHERE owner.app = ?2"))
        return;
    sqlite().bind_text(selectAll_, 1, handOverKeyedBy_, -1, SQLITE_STATIC);
    sqlite().bind_text(selectHandedOver_, 1, handOverApp_, -1, SQLITE_STATIC);
    sqlite().bind_text(selectHandedOver_, 2, handOverKeyedBy_, -1, SQLITE_STATIC);
    auto taken = std::make_unique<ProfileSnapshot>(kMaxSnapshotBytes);
    int rc = copyRows(selectAll_, *taken, {});
    if (rc == SQLITE_DONE) {
        taken->holdsOnly(handOverKeyedBy_, handOverApp_);
        while ((rc = sqlite().step(selectHandedOver_)) == SQLITE_ROW) {
            sqlite3_value* const keyColumn = sqlite().column_value(selectHandedOver_, 0);
            if (sqlite().value_type(keyColumn) != SQLITE_TEXT) continue;
            const std::string_view key = bytesOf(keyColumn);
            const bool already = handedBefore && handedBefore->find(handOverApp_, key);
            if (already ? !taken->append(handOverApp_, key, {}, true, true)
                        : !handOver(*taken, key, bytesOf(sqlite().column_value(selectHandedOver_, 1)))) {
                rc = SQLITE_FULL;
                break;
            }
        }
    }
    keepSnapshot(std::move(taken), rc);
}

// The rows in file order from the first, as far as the owner's keys fill
// its reader's key list, or all of the owner's rows are read: the owner's
// rows are copied, and the values under its keys handed over as they come.
// A profile that `quelldex register` or a start-up wrote keeps each record
// near its registration, so this reads what the served fonts need and
// nothing of the registrations past the key list or the records after them.
// A value under one of those keys met before its key, or not met at all,
// is looked up at the end. False when the rows read are mostly others':
// the key index does better then, and `abandoned` holds what this pass had
// handed over.
bool ProfileStore::copyInFileOrder(std::unique_ptr<ProfileSnapshot>& abandoned) {
    if (!prepare(&selectInOrder_, "SELECT app, key, value, rowid FROM profile ORDER BY rowid")) return true;
    auto taken = std::make_unique<ProfileSnapshot>(kMaxSnapshotBytes);
    const std::string_view owner = handOverKeyedBy_, handed = handOverApp_;
    std::size_t rows = 0, owned = 0, room = 0;
    std::optional<std::size_t> ownedInAll;  // asked of the key index at the first row of neither kind
    std::int64_t lastOwned = INT64_MIN;
    bool complete = false;
    int rc;
    while ((rc = sqlite().step(selectInOrder_)) == SQLITE_ROW) {
        // What the passes read after this statement's first row, here or
        // through the key index, is of this state or a later one: a later
        // one leaves the profile in no state that matches the stamp.
        if (rows == 0) takeStamp();
        if (++rows > 4 * owned + kRowsBeyondTheOwners) {
            abandoned = std::move(taken);
            return false;
        }
        sqlite3_value* const appColumn = sqlite().column_value(selectInOrder_, 0);
        sqlite3_value* const keyColumn = sqlite().column_value(selectInOrder_, 1);
        const int keyType = sqlite().value_type(keyColumn);
        if (sqlite().value_type(appColumn) == SQLITE_TEXT && keyType != SQLITE_NULL) {
            const std::string_view app = bytesOf(appColumn), key = bytesOf(keyColumn);
            if (app == owner) {
                if (!taken->append(owner, key, bytesOf(sqlite().column_value(selectInOrder_, 2)),
                                   keyType == SQLITE_TEXT)) {
                    rc = SQLITE_FULL;
                    break;
                }
                ++owned;
                lastOwned = sqlite().column_int64(selectInOrder_, 3);
                room += keyListRoom(key);
                if (keyListSize_ > 0 && room >= keyListSize_) break;  // its reader asks no further
                continue;
            }
            if (app == handed && keyType == SQLITE_TEXT && taken->find(owner, key) && !taken->find(handed, key)) {
                if (!handOver(*taken, key, bytesOf(sqlite().column_value(selectInOrder_, 2)))) {
                    rc = SQLITE_FULL;
                    break;
                }
                continue;
            }
        }
        // A row of neither kind (a leftover record, another application):
        // past the last of the owner's rows, the rest need not be read.
        if (!ownedInAll) {
            if (!prepare(&countOwned_, "SELECT count(*) FROM profile WHERE app = ?1")) return true;
            sqlite().bind_text(countOwned_, 1, handOverKeyedBy_, -1, SQLITE_STATIC);
            rc = sqlite().step(countOwned_);
            if (rc != SQLITE_ROW) break;
            ownedInAll = static_cast<std::size_t>(sqlite().column_int64(countOwned_, 0));
        }
        if (owned >= *ownedInAll) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc == SQLITE_DONE) complete = true;
    else if (rc == SQLITE_ROW) rc = SQLITE_DONE;  // the key list is full
    if (rc == SQLITE_DONE) rc = handOverTheRest(*taken);
    if (rc == SQLITE_DONE) taken->holdsOnly(owner, handed, complete ? std::nullopt : std::optional(lastOwned));
    keepSnapshot(std::move(taken), rc);
    return true;
}

// The values under the owner's keys that the pass in file order did not
// meet, looked up one by one: then every one of them is handed over, and a
// key without one is known to have none.
int ProfileStore::handOverTheRest(ProfileSnapshot& taken) {
    if (!taken.entries(handOverKeyedBy_)) return SQLITE_DONE;
    if (!prepare(&selectValue_, "SELECT value FROM profile WHERE app = ?1 AND key = ?2")) return SQLITE_ERROR;
    // Looked up afresh each time: appending to another application may
    // move the lists.
    for (std::size_t i = 0; i < taken.entries(handOverKeyedBy_)->size(); ++i) {
        const ProfileSnapshot::Entry entry = (*taken.entries(handOverKeyedBy_))[i];
        if (!entry.textKey || taken.find(handOverApp_, entry.key)) continue;
        sqlite().reset(selectValue_);
        sqlite().bind_text(selectValue_, 1, handOverApp_, -1, SQLITE_STATIC);
        bindKey(selectValue_, 2, entry.key, true);
        const int rc = sqlite().step(selectValue_);
        if (rc == SQLITE_DONE) continue;
        if (rc != SQLITE_ROW) return rc;
        if (!handOver(taken, entry.key, bytesOf(sqlite().column_value(selectValue_, 0)))) return SQLITE_FULL;
    }
    return SQLITE_DONE;
}

void ProfileStore::handOverValues(const char* app, const char* keyedBy, std::size_t keyListSize, ValueTaker take,
                                  void* context) noexcept {
    if (snapshotTried_) return;
    handOverApp_ = app;
    handOverKeyedBy_ = keyedBy;
    keyListSize_ = keyListSize;
    take_ = take;
    takeContext_ = context;
}

ProfileStore::Listed ProfileStore::snapshotKeys(const char* app, KeyVisitor visit, void* context) {
    ProfileSnapshot* taken = snapshot();
    if (!taken) return Listed::NotHeld;
    const std::optional<std::int64_t> end = taken->prefixEnd(app);
    if (!taken->holdsAllOf(app) && !end) return Listed::NotHeld;
    if (const auto* entries = taken->entries(app))
        for (const ProfileSnapshot::Entry& entry : *entries)
            if (!visit(context, entry.key.data(), entry.key.size(), entry.textKey)) return Listed::Done;
    if (!end) return Listed::Done;
    // The copy holds the first of these keys: the rest come from the profile.
    if (!prepare(&selectKeysAfter_, "SELECT key FROM profile WHERE app = ?1 AND rowid > ?2 ORDER BY rowid"))
        return Listed::Failed;
    sqlite().bind_text(selectKeysAfter_, 1, app, -1, SQLITE_STATIC);
    sqlite().bind_int64(selectKeysAfter_, 2, *end);
    keysEnded_ = SQLITE_OK;
    const unsigned char* name;
    std::size_t length;
    bool text;
    while (nextKey(selectKeysAfter_, &name, &length, &text))
        if (!visit(context, reinterpret_cast<const char*>(name), length, text)) {
            sqlite().reset(selectKeysAfter_);
            return Listed::Done;
        }
    sqlite().reset(selectKeysAfter_);
    return keysEnded_ == SQLITE_DONE ? Listed::Done : Listed::Failed;
}

}  // namespace quelldex::platform
