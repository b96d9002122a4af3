/*
 * Makes a temporary folder with four small fonts and an SQLite profile, and turns fuzz bytes into
 * values. The first call of fixture() points QUELLDEX_PROFILE at the profile, so it has to come
 * before the library looks for one. A ProfileWriter replaces the whole content in one transaction,
 * which other connections see only once its destructor has committed. Input consumes its bytes
 * from the front, so the order of reads decides what each one gets.
 */
#include "fuzz_support.hpp"

#include "truetype_writer.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace quelldex::fuzzing {

namespace {

sqlite3* openProfile() {
    sqlite3* db = nullptr;
    if (sqlite3_open(fixture().profile.c_str(), &db) != SQLITE_OK) std::abort();
    // The library's own form of profile, and no waiting for the disk.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
                 "PRIMARY KEY (app, key))",
                 nullptr, nullptr, nullptr);
    return db;
}

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fixture().folder, ignored);
}

}  // namespace

const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        // A memory file system, where there is one, keeps the many profile
        // writes of a fuzz run off the disk.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quelldex-fuzz-XXXXXX").string();
        // mkdtemp writes the unique name over the XXXXXX in place, so pattern then holds the real
        // folder.
        if (!mkdtemp(pattern.data())) std::abort();
        f.folder = pattern;
        f.profile = f.folder + "/profile.sqlite";
        setenv("QUELLDEX_PROFILE", f.profile.c_str(), 1);
        const testing::FontNames names[] = {
            {"Times New Roman", "Regular"}, {"Times New Roman", "Bold Italic"}, {"Helvetica", "Bold"},
            {"Courier", "Italic"}};
        for (const testing::FontNames& font : names) {
            f.fonts.push_back(f.folder + "/font" + std::to_string(f.fonts.size()) + ".ttf");
            testing::writeTrueType(f.fonts.back(), font);
        }
        return f;
    }();
    // Registered after `made` is complete: exit work runs in reverse order, so removeFolder still
    // finds a living fixture.
    static const bool cleanupRegistered = std::atexit(removeFolder) == 0;
    (void)cleanupRegistered;
    return made;
}

ProfileWriter::ProfileWriter() : db_(openProfile()) {
    sqlite3_exec(db_, "BEGIN; DELETE FROM profile", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO profile(app, key, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(app, key) DO UPDATE SET value = excluded.value",
                       -1, &insert_, nullptr);
}

ProfileWriter::~ProfileWriter() {
    // sqlite3_close refuses a connection that still has a prepared statement, so the statement
    // goes first.
    sqlite3_finalize(insert_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

void ProfileWriter::put(const std::string& app, const std::string& key, const void* value, std::size_t size,
                        bool text) {
    // A statement that has been stepped takes no new bindings until it is reset.
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, app.data(), static_cast<int>(app.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // SQLite binds a null pointer as NULL, which the value column forbids; "" keeps an empty value
    // storable.
    const void* bytes = size ? value : "";
    if (text)
        sqlite3_bind_text(insert_, 3, static_cast<const char*>(bytes), static_cast<int>(size), SQLITE_TRANSIENT);
    else
        sqlite3_bind_blob(insert_, 3, bytes, static_cast<int>(size), SQLITE_TRANSIENT);
    sqlite3_step(insert_);
}

std::uint8_t Input::byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
}

std::string Input::text(std::size_t maxLength) {
    std::size_t wanted = byte();
    if (maxLength > 255) wanted = wanted << 8 | byte();
    // With a maximum of 40, a length byte of 100 gives 100 % 41 = 18 bytes, or fewer if the input
    // ends sooner. With 1000, length bytes 4 and 1 make 1025, and 1025 % 1001 = 24.
    const std::size_t length = std::min({wanted % (maxLength + 1), size_});
    std::string result(reinterpret_cast<const char*>(data_), length);
    data_ += length;
    size_ -= length;
    return result;
}

}  // namespace quelldex::fuzzing
