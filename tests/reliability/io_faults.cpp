/*
 * Sits between SQLite and its default VFS and turns chosen read, write, sync or lock calls into
 * errors. An opened file carries the real VFS's file behind a small header, and each wrapper
 * passes its call on to that inner file unless shouldFail() says to fail it. The plan, the
 * counters and the armed flag are plain globals shared by all connections, so an armed window
 * suits calls made from one thread. installIoFaults() has to come first, then an ArmedIoFaults
 * around the calls under test; the counts can be read during or after it.
 */
#include "io_faults.hpp"

#include <sqlite3.h>

#include <cstring>

namespace quelldex::testing::io {

namespace {

// Null until installIoFaults() has run, so it also serves as the mark that the VFS is installed.
sqlite3_vfs* real = nullptr;
// Static storage matters here: SQLite keeps the pointer it is given at registration, not a copy.
sqlite3_vfs faulty;

IoPlan plan;
bool armed = false;
// Indexed by the value of Call, so its size must grow with that enum.
long seen[4] = {};
long injected = 0;

// Counts one call of the armed window; true when it must fail.
bool shouldFail(Call call) {
    // Returning before the count keeps the figures of the last window intact while later, unarmed
    // calls go through.
    if (!armed) return false;
    const long count = ++seen[static_cast<int>(call)];
    // With failAt 3, calls 1 and 2 pass and 3 fails; 4 passes again unless the plan is persistent.
    // The failAt > 0 test lets a default plan count without failing anything, even if persistent
    // is set.
    const bool fail = call == plan.call && plan.failAt > 0 &&
                      (count == plan.failAt || (plan.persistent && count > plan.failAt));
    if (fail) ++injected;
    return fail;
}

// The file as the faulty VFS hands it out: its own header, then the real
// VFS's file, to which every call is passed on.
struct File {
    sqlite3_file base;
    // The inner file begins directly after this header, in the same allocation; szOsFile asks
    // SQLite for room for both.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* fileOf(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
const sqlite3_io_methods* methodsOf(sqlite3_file* file) { return fileOf(file)->real()->pMethods; }

int close(sqlite3_file* file) {
    sqlite3_file* inner = fileOf(file)->real();
    return inner->pMethods ? inner->pMethods->xClose(inner) : SQLITE_OK;
}
int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // An injected failure returns before the real VFS is called, so the buffer and the file stay
    // untouched. The same holds for write, sync and lock below.
    if (shouldFail(Call::Read)) return SQLITE_IOERR_READ;
    return methodsOf(file)->xRead(fileOf(file)->real(), buffer, amount, offset);
}
int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (shouldFail(Call::Write)) return plan.diskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return methodsOf(file)->xWrite(fileOf(file)->real(), buffer, amount, offset);
}
int truncate(sqlite3_file* file, sqlite3_int64 size) { return methodsOf(file)->xTruncate(fileOf(file)->real(), size); }
int sync(sqlite3_file* file, int flags) {
    if (shouldFail(Call::Sync)) return SQLITE_IOERR_FSYNC;
    return methodsOf(file)->xSync(fileOf(file)->real(), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) { return methodsOf(file)->xFileSize(fileOf(file)->real(), size); }
int lock(sqlite3_file* file, int level) {
    if (shouldFail(Call::Lock)) return SQLITE_IOERR_LOCK;
    return methodsOf(file)->xLock(fileOf(file)->real(), level);
}
int unlock(sqlite3_file* file, int level) { return methodsOf(file)->xUnlock(fileOf(file)->real(), level); }
int checkReservedLock(sqlite3_file* file, int* out) {
    return methodsOf(file)->xCheckReservedLock(fileOf(file)->real(), out);
}
int fileControl(sqlite3_file* file, int op, void* argument) {
    return methodsOf(file)->xFileControl(fileOf(file)->real(), op, argument);
}
int sectorSize(sqlite3_file* file) { return methodsOf(file)->xSectorSize(fileOf(file)->real()); }
int deviceCharacteristics(sqlite3_file* file) {
    return methodsOf(file)->xDeviceCharacteristics(fileOf(file)->real());
}
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** map) {
    return methodsOf(file)->xShmMap(fileOf(file)->real(), region, size, extend, map);
}
// In write-ahead-log mode SQLite takes its reader and writer locks here. They are neither counted
// nor failed as Call::Lock, which covers xLock alone.
int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    return methodsOf(file)->xShmLock(fileOf(file)->real(), offset, n, flags);
}
void shmBarrier(sqlite3_file* file) { methodsOf(file)->xShmBarrier(fileOf(file)->real()); }
int shmUnmap(sqlite3_file* file, int deleteFlag) { return methodsOf(file)->xShmUnmap(fileOf(file)->real(), deleteFlag); }
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    return methodsOf(file)->xFetch(fileOf(file)->real(), offset, amount, pointer);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return methodsOf(file)->xUnfetch(fileOf(file)->real(), offset, pointer);
}

// Version 3 of the methods, as the unix VFS's; the memory-mapped reads
// (xFetch) are passed on but are off by default, so reads come as xRead.
const sqlite3_io_methods kMethods = {
    3,         close,     read,    write,       truncate,       sync,        fileSize,
    lock,      unlock,    checkReservedLock,    fileControl,    sectorSize,  deviceCharacteristics,
    shmMap,    shmLock,   shmBarrier,           shmUnmap,       fetch,       unfetch,
};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* wrapped = fileOf(file);
    // Zeroing makes pMethods null if the real open fails before setting it, which the test after
    // the call relies on.
    std::memset(wrapped->real(), 0, static_cast<std::size_t>(real->szOsFile));
    // The real VFS gets its own pointer, not the wrapper's, since it may look up its own data
    // through it.
    const int rc = real->xOpen(real, name, wrapped->real(), flags, outFlags);
    // SQLite closes a file whose open failed only when pMethods is set.
    wrapped->base.pMethods = wrapped->real()->pMethods ? &kMethods : nullptr;
    return rc;
}
int remove(sqlite3_vfs*, const char* name, int syncFolder) { return real->xDelete(real, name, syncFolder); }
int access(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* dlOpen(sqlite3_vfs*, const char* name) { return real->xDlOpen(real, name); }
void dlError(sqlite3_vfs*, int size, char* message) { real->xDlError(real, size, message); }
void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return real->xDlSym(real, handle, symbol); }
void dlClose(sqlite3_vfs*, void* handle) { real->xDlClose(real, handle); }
int randomness(sqlite3_vfs*, int size, char* out) { return real->xRandomness(real, size, out); }
int sleep(sqlite3_vfs*, int microseconds) { return real->xSleep(real, microseconds); }
int currentTime(sqlite3_vfs*, double* now) { return real->xCurrentTime(real, now); }
// A VFS may leave xGetLastError null, hence the check; 0 then stands for no error code.
int lastError(sqlite3_vfs*, int size, char* out) { return real->xGetLastError ? real->xGetLastError(real, size, out) : 0; }
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return real->xCurrentTimeInt64(real, now); }

}  // namespace

const char* nameOf(Call call) noexcept {
    switch (call) {
        case Call::Read: return "read";
        case Call::Write: return "write";
        case Call::Sync: return "sync";
        case Call::Lock: return "lock";
    }
    return "?";
}

void installIoFaults() {
    // A second pass would find the wrapper itself as the default, and each call would then recurse
    // into itself.
    if (real) return;
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    faulty = sqlite3_vfs{};
    // Version 2 is the first with xCurrentTimeInt64; the system-call members of version 3 stay
    // null and are not offered.
    faulty.iVersion = 2;
    faulty.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    // SQLite sizes its path buffers by this, and fullPathname() hands them to the real VFS, so the
    // limits must agree.
    faulty.mxPathname = real->mxPathname;
    faulty.zName = "quelldex-io-faults";
    faulty.xOpen = open;
    faulty.xDelete = remove;
    faulty.xAccess = access;
    faulty.xFullPathname = fullPathname;
    faulty.xDlOpen = dlOpen;
    faulty.xDlError = dlError;
    faulty.xDlSym = dlSym;
    faulty.xDlClose = dlClose;
    faulty.xRandomness = randomness;
    faulty.xSleep = sleep;
    faulty.xCurrentTime = currentTime;
    faulty.xGetLastError = lastError;
    faulty.xCurrentTimeInt64 = currentTimeInt64;
    sqlite3_vfs_register(&faulty, 1);
}

ArmedIoFaults::ArmedIoFaults(IoPlan armedPlan) noexcept {
    plan = armedPlan;
    // Counters are cleared before arming, so each window numbers its calls from 1.
    for (long& count : seen) count = 0;
    injected = 0;
    armed = true;
}

// Only the flag is dropped; the counters survive for callsSeen() and ioFaultsInjected().
ArmedIoFaults::~ArmedIoFaults() { armed = false; }

long callsSeen(Call call) noexcept { return seen[static_cast<int>(call)]; }
long ioFaultsInjected() noexcept { return injected; }

}  // namespace quelldex::testing::io
