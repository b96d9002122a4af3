// What the fuzz targets share: a private profile in a temporary folder,
// made once per process, with fixture fonts beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quelldex::fuzzing {

struct Fixture {
    std::string folder;
    std::string profile;               // the profile file; QUELLDEX_PROFILE names it
    std::vector<std::string> fonts;    // Times New Roman Regular and Bold Italic, Helvetica Bold, Courier Italic
};

// Made at the first call; the folder is removed when the process exits.
const Fixture& fixture();

// Writes a new profile content directly, as another program may: every
// entry goes first, then the ones put, in one transaction committed when
// the writer ends. Our table is created when absent.
class ProfileWriter {
public:
    ProfileWriter();
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;
    // `text` chooses a text value over a data value.
    void put(const std::string& app, const std::string& key, const void* value, std::size_t size, bool text);

private:
    sqlite3* db_;
    sqlite3_stmt* insert_ = nullptr;
};

// Reads bytes off the front of the fuzz input; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    std::uint8_t byte();
    // At most maxLength bytes, the length read first (two bytes of it when
    // maxLength exceeds 255).
    std::string text(std::size_t maxLength);

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace quelldex::fuzzing
