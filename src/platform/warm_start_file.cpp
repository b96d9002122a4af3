// The warm-start file: its stamp, its layout, and reading and writing it.
#include "platform/warm_start_file.hpp"

#include "platform/profile_file.hpp"
#include "platform/sqlite_calls.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::platform {

namespace {

constexpr const char* kSuffix = "-warm-start";
constexpr unsigned char kMagic[8] = {'Q', 'L', 'D', 'X', 'W', 'A', 'R', 'M'};
constexpr std::uint32_t kFormat = 1;
// The file's head: magic, format, payload size, the stamp (five 64-bit
// numbers and the header, padded to 8), the checksum; then the payload.
// Every number little-endian and of fixed width, so that builds of either
// word size share the file as they share the profile.
constexpr std::size_t kStampAt = 16;
constexpr std::size_t kChecksumAt = kStampAt + 40 + 104;
constexpr std::size_t kHeadSize = kChecksumAt + 8;
// A payload of the largest catalogue the key list can name is a few hundred
// KiB; a file far larger is not ours.
constexpr std::size_t kLargestPayload = 16 << 20;

void store(unsigned char* at, std::uint64_t value, std::size_t bytes) noexcept {
    for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t load(const unsigned char* at, std::size_t bytes) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

void storeStamp(unsigned char* at, const ProfileStamp& stamp) noexcept {
    store(at, stamp.device, 8);
    store(at + 8, stamp.inode, 8);
    store(at + 16, static_cast<std::uint64_t>(stamp.size), 8);
    store(at + 24, static_cast<std::uint64_t>(stamp.modifiedNs), 8);
    store(at + 32, static_cast<std::uint64_t>(stamp.changedNs), 8);
    std::memcpy(at + 40, stamp.header, kDatabaseHeaderSize);
}

ProfileStamp loadStamp(const unsigned char* at) noexcept {
    ProfileStamp stamp;
    stamp.device = load(at, 8);
    stamp.inode = load(at + 8, 8);
    stamp.size = static_cast<std::int64_t>(load(at + 16, 8));
    stamp.modifiedNs = static_cast<std::int64_t>(load(at + 24, 8));
    stamp.changedNs = static_cast<std::int64_t>(load(at + 32, 8));
    std::memcpy(stamp.header, at + 40, kDatabaseHeaderSize);
    return stamp;
}

// A checksum of the head (its checksum field as zero) and the payload, eight
// bytes at a time: a file cut short or damaged on the disk is not served.
std::uint64_t checksum(const unsigned char* bytes, std::size_t size) noexcept {
    std::uint64_t sum = 0x9e3779b97f4a7c15u ^ size;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        if (at == kChecksumAt) word = 0;
        sum = (sum ^ word) * 0xff51afd7ed558ccdu;
        sum ^= sum >> 32;
    }
    for (; at < size; ++at) sum = (sum ^ bytes[at]) * 0x100000001b3u;
    return sum;
}

// The first bytes of the database. A descriptor of the profile that this
// process opened and closed by hand would give up every lock that a
// connection of the process holds on it: where SQLite is loaded, they are
// read through its own file layer, which keeps such a descriptor open until
// those locks end. Where it is not, no connection can hold one.
bool readHeader(const std::string& file, unsigned char header[kDatabaseHeaderSize]) noexcept {
    if (!sqliteInProcess()) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        const bool read = ::pread(fd, header, kDatabaseHeaderSize, 0) == static_cast<ssize_t>(kDatabaseHeaderSize);
        ::close(fd);
        return read;
    }
    if (!loadSqlite()) return false;
    sqlite3_vfs* const vfs = sqlite().vfs_find(nullptr);
    if (!vfs) return false;
    std::unique_ptr<unsigned char[]> storage(new (std::nothrow) unsigned char[static_cast<std::size_t>(vfs->szOsFile)]());
    if (!storage) return false;
    auto* const handle = reinterpret_cast<sqlite3_file*>(storage.get());
    int flags = 0;
    const int opened = vfs->xOpen(vfs, file.c_str(), handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
    const bool read = opened == SQLITE_OK && handle->pMethods->xRead(handle, header, kDatabaseHeaderSize, 0) == SQLITE_OK;
    if (handle->pMethods) handle->pMethods->xClose(handle);
    return read;
}

// The profile's state as it stands, told without opening the database.
bool currentStamp(const std::string& file, ProfileStamp* stamp) {
    // A journal: a transaction under way, or one to be rolled back; a log:
    // commits the header does not count.
    if (entryExists(file + "-journal") || entryExists(file + "-wal")) return false;
    unsigned char header[kDatabaseHeaderSize];
    return readHeader(file, header) && stampOf(file, header, stamp);
}

std::string warmStartPath() { return profileLocation().file + kSuffix; }

}  // namespace

bool stampOf(const std::string& file, const unsigned char header[kDatabaseHeaderSize], ProfileStamp* stamp) noexcept {
    static constexpr char kDatabaseMagic[] = "SQLite format 3";
    // Bytes 18 and 19: the write and read versions, 1 for the rollback
    // journal, 2 for WAL.
    if (std::memcmp(header, kDatabaseMagic, sizeof kDatabaseMagic) != 0 || header[18] != 1 || header[19] != 1)
        return false;
    struct stat status;
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    stamp->device = static_cast<std::uint64_t>(status.st_dev);
    stamp->inode = static_cast<std::uint64_t>(status.st_ino);
    stamp->size = static_cast<std::int64_t>(status.st_size);
    stamp->modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp->changedNs = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    std::memcpy(stamp->header, header, kDatabaseHeaderSize);
    return true;
}

bool stampSettled(const ProfileStamp& stamp) noexcept {
    // Ten times the coarsest tick of the kernel's file times (100 Hz).
    constexpr std::int64_t kStillNs = 100'000'000;
    timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nowNs - stamp.changedNs > kStillNs && nowNs - stamp.modifiedNs > kStillNs;
}

bool readWarmStart(WarmStart* start) noexcept {
    *start = {};
    try {
        const std::string file = profileLocation().file;
        if (file.empty()) return false;
        const int fd = ::open((file + kSuffix).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return false;
        struct stat status;
        std::size_t size = 0;
        std::unique_ptr<unsigned char[]> bytes;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= static_cast<off_t>(kHeadSize) &&
            static_cast<std::uint64_t>(status.st_size) <= kHeadSize + kLargestPayload) {
            size = static_cast<std::size_t>(status.st_size);
            bytes.reset(new (std::nothrow) unsigned char[size]);
        }
        const bool read = bytes && ::read(fd, bytes.get(), size) == static_cast<ssize_t>(size);
        ::close(fd);
        if (!read || std::memcmp(bytes.get(), kMagic, sizeof kMagic) != 0 || load(bytes.get() + 8, 4) != kFormat ||
            load(bytes.get() + 12, 4) != size - kHeadSize)
            return false;
        ProfileStamp now;
        if (!currentStamp(file, &now) || !(now == loadStamp(bytes.get() + kStampAt)) ||
            load(bytes.get() + kChecksumAt, 8) != checksum(bytes.get(), size))
            return false;
        start->payload = bytes.get() + kHeadSize;
        start->size = size - kHeadSize;
        start->bytes = std::move(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool writeWarmStart(const ProfileStamp& stamp, const void* payload, std::size_t size) noexcept {
    if (size > kLargestPayload) return false;
    try {
        const std::string path = warmStartPath();
        if (path == kSuffix) return false;  // no profile location
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[kHeadSize + size]());
        std::memcpy(bytes.get(), kMagic, sizeof kMagic);
        store(bytes.get() + 8, kFormat, 4);
        store(bytes.get() + 12, size, 4);
        storeStamp(bytes.get() + kStampAt, stamp);
        if (size) std::memcpy(bytes.get() + kHeadSize, payload, size);
        store(bytes.get() + kChecksumAt, checksum(bytes.get(), kHeadSize + size), 8);

        removeStaleDrafts(path);
        const std::string draft = path + ".new-" + std::to_string(::getpid());
        ::unlink(draft.c_str());
        const int fd = ::open(draft.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool written = ::write(fd, bytes.get(), kHeadSize + size) == static_cast<ssize_t>(kHeadSize + size);
        const bool closed = ::close(fd) == 0;
        if (written && closed && ::rename(draft.c_str(), path.c_str()) == 0) return true;
        ::unlink(draft.c_str());
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace quelldex::platform
