// The SQLite database behind the user profile. Private to the platform layer:
// the rest of the library speaks to the profile through profile.hpp.
//
// File format (kept stable; other tools read and write it):
//   CREATE TABLE profile(app TEXT NOT NULL, key TEXT NOT NULL,
//                        value BLOB NOT NULL, PRIMARY KEY (app, key));
// Keys enumerate in rowid order, which is the order they were first written;
// a replaced value keeps its row. Text values are stored without their NUL.
#pragma once

#include <cstddef>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace quelldex::platform {

struct ProfileLocation {
    std::string file;    // empty: no location could be formed
    bool isDefault;      // the default location's folder is ours to create
};
ProfileLocation profileLocation();

class ProfileStore {
public:
    enum class Kind { Missing, Ours, Foreign };

    // Opens the profile for reading as it stands; never creates anything.
    ProfileStore() noexcept;
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    Kind kind() const noexcept { return kind_; }

    // Calls visit(name, length) for each key of app in enumeration order
    // until it returns false. False when the profile could not be read.
    template <typename Visit> bool forEachKey(const char* app, Visit&& visit);

    // Points *data/*length at the value, valid until finishRead() or the
    // next call on this store. False when absent or unreadable.
    bool readValue(const char* app, const char* key, const void** data, std::size_t* length) noexcept;
    // Ends the read that readValue() began. A statement left pending would
    // hold its snapshot of the database open: later writes of this
    // connection could then fail rather than wait, and the write-ahead log
    // could not be checkpointed.
    void finishRead() noexcept;

    // Creates the profile first when it is missing. In batch mode the writes
    // share one transaction, committed by endBatch().
    bool writeValue(const char* app, const char* key, const void* data, std::size_t length) noexcept;
    bool deleteKey(const char* app, const char* key) noexcept;
    bool deleteApp(const char* app) noexcept;

    void beginBatch() noexcept { batch_ = true; }
    bool endBatch() noexcept;

private:
    bool prepare(sqlite3_stmt** statement, const char* sql) noexcept;
    bool ensureWritable() noexcept;
    bool ensureTransaction() noexcept;
    bool stepWrite(sqlite3_stmt* statement) noexcept;
    bool keysStatement(const char* app) noexcept;
    bool nextKey(const unsigned char** name, std::size_t* length) noexcept;
    void finishKeys() noexcept;
    void openExisting() noexcept;
    void close() noexcept;

    ProfileLocation location_;
    sqlite3* db_ = nullptr;
    Kind kind_ = Kind::Missing;
    bool batch_ = false;
    bool inTransaction_ = false;
    sqlite3_stmt* selectKeys_ = nullptr;
    sqlite3_stmt* selectValue_ = nullptr;
    sqlite3_stmt* upsertValue_ = nullptr;
    sqlite3_stmt* deleteValue_ = nullptr;
    sqlite3_stmt* deleteAllValues_ = nullptr;
};

template <typename Visit> bool ProfileStore::forEachKey(const char* app, Visit&& visit) {
    if (!keysStatement(app)) return kind_ == Kind::Missing;
    const unsigned char* name;
    std::size_t length;
    while (nextKey(&name, &length))
        if (!visit(reinterpret_cast<const char*>(name), length)) break;
    finishKeys();
    return true;
}

}  // namespace quelldex::platform
