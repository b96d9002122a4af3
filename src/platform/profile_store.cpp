#include "platform/profile_store.hpp"

#include "platform/key_index.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::platform {

namespace {

// A writer that meets another process's lock waits this long before its
// write fails. Start-ups hold the lock for one batch, well under a second.
constexpr int kBusyTimeoutMs = 10000;

// A store's connection is only ever used by one thread at a time (the
// library makes no provision for concurrent calls), so SQLite need not lock
// it on every call: a start-up makes thousands of them.
constexpr int kConnectionFlags = SQLITE_OPEN_NOMUTEX;

// Page cache sizes in KiB (negative, as the pragma takes them).
constexpr const char* kReadingCacheSize = "PRAGMA cache_size=-256";
constexpr const char* kWritingCacheSize = "PRAGMA cache_size=-4096";

// A thousand cached records fill about 170 pages of SQLite's usual 4 KiB,
// and a start-up that rebuilds them all writes each page to the file and
// its journal: with 64 KiB pages that is a dozen writes of each instead of
// hundreds, and a warm start reads the profile in a dozen reads.
constexpr const char* kPageSize = "PRAGMA page_size=65536";

constexpr const char* kCreateTable =
    "CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
    "PRIMARY KEY (app, key))";

enum class TableCheck { Found, Absent, Unreadable, CannotOpenLog };

// Whether the database holds our table. Garbage, an encrypted file or a
// locked schema read as Unreadable; a write-ahead-log database whose log
// cannot be opened or created (a read-only folder) as CannotOpenLog.
TableCheck checkProfileTable(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'profile'",
                                -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_ROW) return TableCheck::Found;
    if (rc == SQLITE_DONE) return TableCheck::Absent;
    if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) return TableCheck::CannotOpenLog;
    return TableCheck::Unreadable;
}

bool usesWriteAheadLog(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        wal = mode && std::strcmp(mode, "wal") == 0;
    }
    sqlite3_finalize(statement);
    return wal;
}

// A file: URI for `path`, with the characters URIs reserve escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

bool fileExists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// mkdir -p with user-only permissions, for the default location's folders.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || fileExists(folder)) return true;
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash)))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Creates a new, empty profile at `path` without ever exposing a
// half-made file: the database is built beside it under a private name and
// linked into place only when complete. link() refuses to replace, so a
// profile that another process created meanwhile is kept, and so is any
// other file that appeared there.
bool createProfile(const std::string& path) {
    const std::string draft = path + ".new-" + std::to_string(::getpid());
    ::unlink(draft.c_str());
    const int fd = ::open(draft.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);

    bool built = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The page size holds only before the first write.
        built = sqlite3_exec(db, kPageSize, nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (sqlite3_close(db) != SQLITE_OK) built = false;

    bool placed = false;
    if (built) placed = ::link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST;
    ::unlink(draft.c_str());
    return placed;
}

}  // namespace

// Every value of the profile as one pass read it: per application, the keys
// in enumeration order, the text keys (the only ones a lookup can name) in
// an open-addressing index. Bytes are copied into large blocks that never
// move, so a start-up's thousands of values cost a few allocations, not
// one each. A key this connection writes is marked rather than copied
// again: its value is then read from the profile, which holds the write.
class ProfileStore::Snapshot {
public:
    struct Entry {
        std::string_view key, value;
        bool textKey;
        bool rewritten;   // value stale: read the profile instead
    };

    // Appends an entry; false when the copy would pass kMaxSnapshotBytes.
    // An uncopied entry lists a text key whose value is kept elsewhere: reads
    // of it go to the profile, as for a rewritten key. Throws std::bad_alloc.
    bool append(std::string_view app, std::string_view key, std::string_view value, bool textKey,
                bool uncopied = false) {
        if (key.size() + value.size() > kMaxSnapshotBytes - bytes_) return false;
        App& into = appNamed(app);
        const std::size_t keyHash = textKey ? KeyIndex::hash(key) : 0;
        // A table without our key constraint may repeat a key; a lookup
        // finds the first row, as a query does.
        const bool indexed = textKey && !findIn(into, key, keyHash);
        if (indexed) into.index.reserveOneMore(into.keyAt());
        into.order.push_back({copy(key), uncopied ? std::string_view() : copy(value), textKey, uncopied && indexed});
        if (indexed) into.index.insert(keyHash, static_cast<std::uint32_t>(into.order.size() - 1));
        return true;
    }

    // Records that a text key was written: an existing one keeps its place,
    // a new one is appended, as in the profile. False when the copy would
    // pass the bound. Throws std::bad_alloc.
    bool rewrite(std::string_view app, std::string_view key) {
        Entry* entry = find(app, key);
        if (!entry) {
            if (!append(app, key, {}, true)) return false;
            entry = &appFound(app)->order.back();
        }
        entry->value = {};
        entry->rewritten = true;
        return true;
    }

    Entry* find(std::string_view app, std::string_view key) noexcept {
        App* in = appFound(app);
        return in ? findIn(*in, key, KeyIndex::hash(key)) : nullptr;
    }

    // The entries of `app` in enumeration order; null when it has none.
    const std::vector<Entry>* entries(std::string_view app) noexcept {
        const App* in = appFound(app);
        return in ? &in->order : nullptr;
    }

private:
    static constexpr std::size_t kBlockSize = 64 << 10;

    struct App {
        std::string name;
        std::vector<Entry> order;
        KeyIndex index;   // the text keys of order, each at its first row

        struct KeyAt {
            const App* app;
            std::string_view operator()(std::uint32_t at) const noexcept { return app->order[at].key; }
        };
        KeyAt keyAt() const noexcept { return {this}; }
    };

    // Applications are few (the registrations, the name cache): a list.
    App* appFound(std::string_view name) noexcept {
        for (App& app : apps_)
            if (app.name == name) return &app;
        return nullptr;
    }
    App& appNamed(std::string_view name) {
        if (App* found = appFound(name)) return *found;
        return apps_.emplace_back(App{std::string(name), {}, {}});
    }

    Entry* findIn(App& in, std::string_view key, std::size_t keyHash) noexcept {
        const std::uint32_t at = in.index.find(key, keyHash, in.keyAt());
        return at == KeyIndex::kNone ? nullptr : &in.order[at];
    }

    // A stable copy of `bytes`, counted against the bound.
    std::string_view copy(std::string_view bytes) {
        bytes_ += bytes.size();
        if (bytes.empty()) return std::string_view("", 0);
        if (bytes.size() > kBlockSize / 4) {
            // Large values get a block of their own, so blocks stay full.
            blocks_.insert(blocks_.begin(), std::make_unique_for_overwrite<char[]>(bytes.size()));
            std::memcpy(blocks_.front().get(), bytes.data(), bytes.size());
            return {blocks_.front().get(), bytes.size()};
        }
        if (blocks_.empty() || kBlockSize - used_ < bytes.size()) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        std::memcpy(at, bytes.data(), bytes.size());
        used_ += bytes.size();
        return {at, bytes.size()};
    }

    std::vector<App> apps_;
    std::vector<std::unique_ptr<char[]>> blocks_;   // the last one is being filled
    std::size_t used_ = 0;                          // bytes used in the last block
    std::size_t bytes_ = 0;                         // of keys and values copied
};

ProfileStore::ProfileStore() noexcept {
    try {
        location_ = profileLocation();
    } catch (...) {
        location_ = {};
    }
    openExisting();
}

ProfileStore::~ProfileStore() {
    endBatch();
    close();
}

void ProfileStore::openExisting() noexcept {
    kind_ = Kind::Missing;
    writeSettingsApplied_ = false;
    if (location_.file.empty() || !fileExists(location_.file)) return;
    // Never SQLITE_OPEN_CREATE: reading creates nothing. A read-only file
    // opens read-only and is read as usual.
    TableCheck check = TableCheck::Unreadable;
    if (sqlite3_open_v2(location_.file.c_str(), &db_, SQLITE_OPEN_READWRITE | kConnectionFlags, nullptr) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        check = checkProfileTable(db_);
    }
    if (check == TableCheck::CannotOpenLog) {
        // A WAL profile in a folder we cannot write, whose log files do not
        // exist: nobody can be changing it, so it is read as it stands.
        close();
        try {
            const std::string uri = fileUri(location_.file, "immutable=1");
            if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kConnectionFlags,
                                nullptr) == SQLITE_OK)
                check = checkProfileTable(db_);
        } catch (...) {
            check = TableCheck::Unreadable;
        }
    }
    if (check != TableCheck::Found) {
        close();
        kind_ = Kind::Foreign;
        return;
    }
    kind_ = Kind::Ours;
    // Reading passes over each page once: a small page cache reuses its
    // buffers rather than taking fresh memory for every page read.
    sqlite3_exec(db_, kReadingCacheSize, nullptr, nullptr, nullptr);
}

void ProfileStore::close() noexcept {
    for (sqlite3_stmt** statement :
         {&selectKeys_, &selectValue_, &upsertValue_, &deleteValue_, &deleteAllValues_, &selectAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool ProfileStore::prepare(sqlite3_stmt** statement, const char* sql) noexcept {
    if (*statement) {
        sqlite3_reset(*statement);
        sqlite3_clear_bindings(*statement);
        return true;
    }
    return db_ && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
                      SQLITE_OK;
}

bool ProfileStore::keysStatement(const char* app) noexcept {
    if (kind_ != Kind::Ours) return false;
    if (!prepare(&selectKeys_, "SELECT key FROM profile WHERE app = ?1 ORDER BY rowid")) return false;
    return sqlite3_bind_text(selectKeys_, 1, app, -1, SQLITE_STATIC) == SQLITE_OK;
}

bool ProfileStore::nextKey(const unsigned char** name, std::size_t* length) noexcept {
    // A table made by another tool may hold a NULL key: it names nothing
    // and is passed over, rather than ending the enumeration there.
    int rc;
    while ((rc = sqlite3_step(selectKeys_)) == SQLITE_ROW && sqlite3_column_type(selectKeys_, 0) == SQLITE_NULL) {
    }
    if (rc != SQLITE_ROW) return false;
    *name = sqlite3_column_text(selectKeys_, 0);
    *length = static_cast<std::size_t>(sqlite3_column_bytes(selectKeys_, 0));
    return *name != nullptr;
}

void ProfileStore::finishKeys() noexcept {
    if (selectKeys_) sqlite3_reset(selectKeys_);
}

bool ProfileStore::readValue(const char* app, const char* key, const void** data,
                             std::size_t* length) noexcept {
    if (kind_ != Kind::Ours) return false;
    if (Snapshot* taken = snapshot()) {
        const Snapshot::Entry* entry = taken->find(app, key);
        if (!entry) return false;
        if (!entry->rewritten) {
            *data = entry->value.data();
            *length = entry->value.size();
            return true;
        }
    }
    if (!prepare(&selectValue_, "SELECT value FROM profile WHERE app = ?1 AND key = ?2")) return false;
    sqlite3_bind_text(selectValue_, 1, app, -1, SQLITE_STATIC);
    sqlite3_bind_text(selectValue_, 2, key, -1, SQLITE_STATIC);
    if (sqlite3_step(selectValue_) != SQLITE_ROW) {
        finishRead();
        return false;
    }
    // Text and blob values alike are read as their bytes.
    const void* bytes = sqlite3_column_blob(selectValue_, 0);
    const int size = sqlite3_column_bytes(selectValue_, 0);
    if (!bytes && size > 0) {  // out of memory converting the value
        finishRead();
        return false;
    }
    *data = bytes;
    *length = static_cast<std::size_t>(size);
    return true;
}

void ProfileStore::finishRead() noexcept {
    if (selectValue_) sqlite3_reset(selectValue_);
}

// The snapshot, taken on first use; null when reads are not snapshotted, the
// profile is not ours, or the copy could not be made or was dropped.
ProfileStore::Snapshot* ProfileStore::snapshot() noexcept {
    if (!snapshotReads_ || kind_ != Kind::Ours) return nullptr;
    if (snapshotTried_) return snapshot_.get();
    snapshotTried_ = true;
    // Rows whose application is not text cannot be named by any call, and a
    // NULL key names nothing; keys of other types are listed but cannot be
    // looked up, as with the queries that name them.
    if (!prepare(&selectAll_, "SELECT app, key, value FROM profile ORDER BY rowid")) return nullptr;
    int rc = SQLITE_OK;
    try {
        auto taken = std::make_unique<Snapshot>();
        // Each row's columns are read as values: one call per column rather
        // than three, which in a pass over thousands of rows is about a
        // tenth of a start-up's own work. The connection is this thread's
        // alone, which reading a column's value directly requires.
        auto bytesOf = [](sqlite3_value* column) {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(column));
            const auto size = static_cast<std::size_t>(sqlite3_value_bytes(column));
            if (!bytes && size > 0) throw std::bad_alloc();
            return std::string_view(bytes ? bytes : "", size);
        };
        const std::string_view handOverApp = handOverApp_ ? handOverApp_ : std::string_view();
        while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
            sqlite3_value* const appColumn = sqlite3_column_value(selectAll_, 0);
            sqlite3_value* const keyColumn = sqlite3_column_value(selectAll_, 1);
            sqlite3_value* const valueColumn = sqlite3_column_value(selectAll_, 2);
            // Types first: reading a column as bytes converts it.
            const int keyType = sqlite3_value_type(keyColumn);
            if (sqlite3_value_type(appColumn) != SQLITE_TEXT || keyType == SQLITE_NULL) continue;
            const std::string_view app = bytesOf(appColumn);
            if (handOverApp_ && keyType == SQLITE_TEXT && app == handOverApp) {
                const std::string_view key = bytesOf(keyColumn), value = bytesOf(valueColumn);
                take_(takeContext_, key.data(), key.size(), value.data(), value.size());
                if (!taken->append(app, key, {}, true, true)) {
                    rc = SQLITE_FULL;
                    break;
                }
                continue;
            }
            if (!taken->append(app, bytesOf(keyColumn), bytesOf(valueColumn), keyType == SQLITE_TEXT)) {
                rc = SQLITE_FULL;
                break;
            }
        }
        if (rc == SQLITE_DONE) snapshot_ = std::move(taken);
    } catch (...) {
        snapshot_.reset();
    }
    sqlite3_reset(selectAll_);
    return snapshot_.get();
}

void ProfileStore::handOverValues(const char* app, ValueTaker take, void* context) noexcept {
    if (snapshotTried_) return;
    handOverApp_ = app;
    take_ = take;
    takeContext_ = context;
}

bool ProfileStore::snapshotKeys(const char* app, KeyVisitor visit, void* context) {
    Snapshot* taken = snapshot();
    if (!taken) return false;
    if (const auto* entries = taken->entries(app))
        for (const Snapshot::Entry& entry : *entries)
            if (!visit(context, entry.key.data(), entry.key.size())) break;
    return true;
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

bool ProfileStore::ensureWritable() noexcept {
    if (kind_ == Kind::Ours) return true;
    if (kind_ == Kind::Foreign || location_.file.empty()) return false;
    try {
        if (location_.isDefault) {
            const auto slash = location_.file.find_last_of('/');
            if (slash != std::string::npos && !makeFolders(location_.file.substr(0, slash)))
                return false;
        }
        if (!fileExists(location_.file) && !createProfile(location_.file)) return false;
    } catch (...) {
        return false;
    }
    openExisting();
    return kind_ == Kind::Ours;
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
    // so; there synchronous=NORMAL is as safe and needs no flush per commit.
    sqlite3_exec(db_, usesWriteAheadLog(db_) ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
}

bool ProfileStore::ensureTransaction() noexcept {
    applyWriteSettings();
    if (!batch_ || inTransaction_) return true;
    // A batch keeps the pages it changes until the commit; with the reading
    // cache they would be written out mid-batch and read back.
    sqlite3_exec(db_, kWritingCacheSize, nullptr, nullptr, nullptr);
    // IMMEDIATE takes the write lock now, so the busy wait happens here
    // rather than as a failed upgrade in the middle of the batch.
    inTransaction_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return inTransaction_;
}

bool ProfileStore::stepWrite(sqlite3_stmt* statement) noexcept {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool ProfileStore::writeValue(const char* app, const char* key, const void* data,
                              std::size_t length) noexcept {
    if (length > static_cast<std::size_t>(INT_MAX)) return false;
    if (!ensureWritable() || !ensureTransaction()) return false;
    if (!prepare(&upsertValue_,
                 "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(app, key) DO UPDATE SET value = excluded.value"))
        return false;
    sqlite3_bind_text(upsertValue_, 1, app, -1, SQLITE_STATIC);
    sqlite3_bind_text(upsertValue_, 2, key, -1, SQLITE_STATIC);
    // A zero-length blob must still be a blob, not NULL (the column is NOT NULL).
    sqlite3_bind_blob(upsertValue_, 3, length ? data : "", static_cast<int>(length), SQLITE_STATIC);
    if (!stepWrite(upsertValue_)) {
        snapshot_.reset();  // the failure may have rolled the batch back
        return false;
    }
    snapshotWrite(app, key);
    return true;
}

bool ProfileStore::deleteKey(const char* app, const char* key) noexcept {
    if (kind_ != Kind::Ours || !ensureTransaction()) return false;
    if (!prepare(&deleteValue_, "DELETE FROM profile WHERE app = ?1 AND key = ?2")) return false;
    sqlite3_bind_text(deleteValue_, 1, app, -1, SQLITE_STATIC);
    sqlite3_bind_text(deleteValue_, 2, key, -1, SQLITE_STATIC);
    // Deleting is rare in a session; the snapshot is dropped, not edited.
    snapshot_.reset();
    return stepWrite(deleteValue_) && sqlite3_changes(db_) > 0;
}

bool ProfileStore::deleteApp(const char* app) noexcept {
    if (kind_ == Kind::Missing) return true;
    if (kind_ != Kind::Ours || !ensureTransaction()) return false;
    if (!prepare(&deleteAllValues_, "DELETE FROM profile WHERE app = ?1")) return false;
    sqlite3_bind_text(deleteAllValues_, 1, app, -1, SQLITE_STATIC);
    snapshot_.reset();
    return stepWrite(deleteAllValues_);
}

bool ProfileStore::beginWriteBatch() noexcept {
    batch_ = true;
    return ensureWritable() && ensureTransaction();
}

void ProfileStore::abandonBatch() noexcept {
    batch_ = false;
    if (!inTransaction_) return;
    inTransaction_ = false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    snapshot_.reset();
}

bool ProfileStore::endBatch() noexcept {
    batch_ = false;
    if (!inTransaction_) return true;
    inTransaction_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace quelldex::platform
