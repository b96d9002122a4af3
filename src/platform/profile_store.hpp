// The SQLite connection behind the user profile. Private to the platform
// layer: the rest of the library speaks to the profile through profile.hpp
// (the file format is in profile_table_form.hpp). Its jobs live in files of their
// own: opening and classifying the file (profile_store_open.cpp), the waits
// for other processes' locks (profile_lock_waits.cpp), the reads, writes
// and batches (profile_store.cpp), and the copy a session reads from
// (profile_store_passes.cpp).
#pragma once

#include "platform/profile.hpp"
#include "platform/profile_faults.hpp"
#include "platform/profile_errors.hpp"
#include "platform/profile_file.hpp"
#include "platform/profile_table_form.hpp"
#include "platform/profile_snapshot.hpp"
#include "platform/warm_start_file.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace quelldex::platform {

class ProfileStore {
public:
    // Opens the profile for reading as it stands; never creates anything.
    // Its calls wait for other processes' locks within `waits`, all told.
    explicit ProfileStore(ProfileLockWaits waits = profileLockWaits(false)) noexcept;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    ProfileState state() const noexcept { return state_; }
    // Whether rows can be read: ours, or another tool's table.
    bool readable() const noexcept {
        return state_ == ProfileState::Ours || state_ == ProfileState::ForeignTable;
    }
    // How a table of another form differs from ours, in words; empty for
    // any other state.
    const std::string& formDifference() const noexcept { return difference_; }
    // Why the last failing call on this store failed; None when none has.
    ProfileFault fault() const noexcept { return fault_; }

    // Calls visit(name, length, text) for each key of app in enumeration
    // order until it returns false; `text` is false for a key stored in
    // another form than text (another tool's data), which no text key
    // names. False when the profile could not be read.
    template <typename Visit> bool forEachKey(const char* app, Visit&& visit);

    // Points *data/*length at the value, valid until finishRead() or the
    // next call on this store. False when absent or unreadable.
    bool readValue(const char* app, const char* key, const void** data, std::size_t* length) noexcept {
        return readValue(app, key, true, data, length);
    }
    // The same for the key with these bytes, stored as text or as data.
    bool readValue(const char* app, std::string_view key, bool textKey, const void** data,
                   std::size_t* length) noexcept;
    // Whether SQLite's quick check of every page of the database finds it
    // damaged; false when it is not, or cannot be told (not readable, a
    // lock held past the wait: the fault says so).
    bool checkPages() noexcept;

    // Whether the last readValue() failed for a fault rather than finding
    // no value.
    bool readFailed() const noexcept { return readFailed_; }
    // Ends the read that readValue() began. A statement left pending would
    // keep its read lock: no other process could commit, and later writes
    // of this connection could fail rather than wait.
    void finishRead() noexcept;

    // Creates the profile first when it is missing. In batch mode the writes
    // share one transaction, committed by endBatch().
    bool writeValue(const char* app, const char* key, const void* data, std::size_t length) noexcept;
    bool deleteKey(const char* app, const char* key) noexcept { return deleteKey(app, key, true); }
    bool deleteKey(const char* app, std::string_view key, bool textKey) noexcept;
    bool deleteApp(const char* app) noexcept;
    bool deleteKeysNotIn(const char* app, const char* keyedBy, std::size_t* removed) noexcept;

    // A batch is all or nothing: the first write of it that fails (a lock
    // held past the wait, a full disk, an I/O error) rolls back what the
    // batch wrote, and its later writes fail at once without waiting.
    void beginBatch() noexcept { batch_ = true; }
    bool endBatch() noexcept;
    // Begins the batch's transaction now, creating the profile when it is
    // missing: the write lock is held from here to endBatch() or
    // abandonBatch(). False when the profile cannot be written or locked.
    bool beginWriteBatch() noexcept;
    // Rolls the batch back; nothing it wrote reaches the profile, and its
    // later writes fail.
    void abandonBatch() noexcept;

    // From now on, the first read loads every value of the profile in one
    // pass, and later reads and key lists are answered from that copy (a
    // value this store wrote since is read back from the profile): a
    // start-up reads the profile once rather than twice per font, and sees
    // one consistent state of it.
    // The copy holds at most kMaxSnapshotBytes: a profile whose copy would
    // pass it is read value by value. The copy is released with the store.
    void snapshotReads() noexcept { snapshotReads_ = true; }
    // The bound of the copy, and the size of profile file beyond which a
    // start-up reads only what the registrations name (handOverValues()).
    static constexpr std::size_t kMaxSnapshotBytes = 4 << 20;

    // Before the snapshot is taken: it will hand each value of `app` under a
    // text key to `take` rather than copy it; reads of those values then go
    // to the profile. In a profile file larger than kMaxSnapshotBytes only the
    // values under keys that `keyedBy` also holds are handed over, and the
    // snapshot holds only `keyedBy` besides: every other read or key list
    // goes to the profile, and the pass costs what the registrations are,
    // not what else the profile holds. With a `keyListSize`, the size of the
    // key list that `keyedBy`'s reader lists its keys into
    // (profileQueryKeys), the pass in file order holds `keyedBy` only as far
    // as that list reaches, and hands over only the values under those keys;
    // the other keys and values are the profile's to answer. A profile whose
    // rows are mostly others' is read through the key index instead, which
    // hands over the values under every key of `keyedBy`. Such values do not count
    // against kMaxSnapshotBytes. `app` and `keyedBy` must outlive the store.
    // Ignored once the snapshot was tried.
    void handOverValues(const char* app, const char* keyedBy, std::size_t keyListSize, ValueTaker take,
                        void* context) noexcept;

    // The state of the profile that the copy holds, stamped under the read
    // lock of the pass's first statement, at its first row (warm_start_file.hpp):
    // whatever the copy holds was read in that state or a later one. False
    // when no copy was made, or this store has written since.
    bool copyStamp(ProfileStamp* stamp) const noexcept {
        if (!stamped_ || !snapshot_) return false;
        *stamp = stamp_;
        return true;
    }

private:
    bool prepare(sqlite3_stmt** statement, const char* sql) noexcept;
    static void bindKey(sqlite3_stmt* statement, int parameter, std::string_view key, bool textKey) noexcept;
    // True when the profile as it stands must not be written (a foreign,
    // another tool's or an unusable file, or no location), the fault then
    // said; false when it is ours, or missing and may be made.
    bool refuseWrite() noexcept;
    bool ensureWritable() noexcept;
    bool ensureTransaction() noexcept;
    void applyWriteSettings() noexcept;
    bool stepWrite(sqlite3_stmt* statement) noexcept;
    // The fault setters: this store's fault and the process's last one.
    // setFault is for a read or an open, whose answer a shortage of memory
    // cut short (noted for the start-up, support/memory_shortage.hpp);
    // setFaultKeepingAnswers for a write, or a copy that reads go around.
    void setFault(ProfileFault fault) noexcept;
    void setFaultKeepingAnswers(ProfileFault fault) noexcept;
    // The fault an SQLite result code stands for on this connection.
    ProfileFault faultOf(int rc) const noexcept;
    static int waitForLock(void* self, int attempts) noexcept;
    bool keysStatement(const char* app) noexcept;
    bool nextKey(sqlite3_stmt* keys, const unsigned char** name, std::size_t* length, bool* text) noexcept;
    // Ends a key list; true when it ran to its end without an error.
    bool finishKeys() noexcept;
    void openExisting() noexcept;
    void close() noexcept;

    ProfileSnapshot* snapshot() noexcept;
    // The passes that make it (profile_store_passes.cpp); each leaves
    // snapshot_ made, or null with the fault said. Throw std::bad_alloc.
    void copyEveryRow();
    void copyThroughIndex(ProfileSnapshot* handedBefore);
    bool copyInFileOrder(std::unique_ptr<ProfileSnapshot>& abandoned);
    // With `stamp`, the state is stamped at the first row, under the pass's
    // read lock.
    int copyRows(sqlite3_stmt* rows, ProfileSnapshot& taken, std::string_view handOverApp, bool stamp = false);
    void takeStamp() noexcept;
    int handOverTheRest(ProfileSnapshot& taken);
    bool handOver(ProfileSnapshot& taken, std::string_view key, std::string_view value);
    void keepSnapshot(std::unique_ptr<ProfileSnapshot> taken, int rc) noexcept;

    using KeyVisitor = bool (*)(void* context, const char* name, std::size_t length, bool text);
    enum class Listed { NotHeld, Done, Failed };
    // Lists the keys of `app` from the snapshot (and the profile, where it
    // holds only the first of them); NotHeld when it holds none of them.
    // Whatever `visit` throws passes through.
    Listed snapshotKeys(const char* app, KeyVisitor visit, void* context);
    void snapshotWrite(const char* app, const char* key) noexcept;

    ProfileLocation location_;
    sqlite3* db_ = nullptr;
    ProfileState state_ = ProfileState::Missing;
    std::string difference_;
    bool readFailed_ = false;
    ProfileFault fault_ = ProfileFault::None;
    ProfileLockWaits waits_;
    bool writing_ = false;                         // which of the waits a lock meets
    std::chrono::nanoseconds waitedReading_{0}, waitedWriting_{0};
    bool batch_ = false;
    bool batchFailed_ = false;
    bool inTransaction_ = false;
    bool writeSettingsApplied_ = false;
    sqlite3_stmt* selectKeys_ = nullptr;
    int keysEnded_ = 0;   // how the key list's last step ended
    sqlite3_stmt* selectValue_ = nullptr;
    sqlite3_stmt* upsertValue_ = nullptr;
    sqlite3_stmt* deleteValue_ = nullptr;
    sqlite3_stmt* deleteAllValues_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    sqlite3_stmt* selectHandedOver_ = nullptr;
    sqlite3_stmt* deleteUnmatched_ = nullptr;
    sqlite3_stmt* selectInOrder_ = nullptr;
    sqlite3_stmt* countOwned_ = nullptr;
    sqlite3_stmt* selectKeysAfter_ = nullptr;
    bool snapshotReads_ = false;
    const char* handOverApp_ = nullptr;   // null: every value is copied
    const char* handOverKeyedBy_ = nullptr;
    std::size_t keyListSize_ = 0;   // 0: every key of handOverKeyedBy_
    ValueTaker take_ = nullptr;
    void* takeContext_ = nullptr;
    bool snapshotTried_ = false;
    std::unique_ptr<ProfileSnapshot> snapshot_;   // null: none taken, or dropped
    bool stamped_ = false;                        // stamp_ is the copy's state, and nothing was written since
    ProfileStamp stamp_;
};

template <typename Visit> bool ProfileStore::forEachKey(const char* app, Visit&& visit) {
    auto relay = [](void* context, const char* name, std::size_t length, bool text) {
        return static_cast<bool>((*static_cast<std::remove_reference_t<Visit>*>(context))(name, length, text));
    };
    switch (snapshotKeys(app, relay, &visit)) {
        case Listed::Done: return true;
        case Listed::Failed: return false;
        case Listed::NotHeld: break;
    }
    if (!keysStatement(app)) return state_ == ProfileState::Missing;
    const unsigned char* name;
    std::size_t length;
    bool text;
    bool stopped = false;
    while (!stopped && nextKey(selectKeys_, &name, &length, &text))
        stopped = !visit(reinterpret_cast<const char*>(name), length, text);
    return finishKeys() || stopped;
}

}  // namespace quelldex::platform
