// An SQLite VFS that fails on request, for the I/O-fault tests.
//
// installIoFaults() puts it in front of SQLite's default VFS as the new
// default, so every connection the process opens afterwards (the
// library's, the tests' own) goes through it. While an IoPlan is armed it
// counts the read, write, sync and lock calls on open files, and makes the
// chosen kind's k-th call (or every one from it on) fail as the system's
// would: an I/O error, or for writes a full disk.
#pragma once

namespace quelldex::testing::io {

enum class Call { Read, Write, Sync, Lock };
inline constexpr Call kEveryCall[] = {Call::Read, Call::Write, Call::Sync, Call::Lock};
const char* nameOf(Call call) noexcept;

struct IoPlan {
    Call call = Call::Read;
    long failAt = 0;          // the 1-based call of that kind that fails; 0: none
    bool persistent = false;  // also fail every later call of that kind
    bool diskFull = false;    // writes fail with SQLITE_FULL rather than an I/O error
};

// Idempotent; must run before the connections it is to see are opened.
void installIoFaults();

// Arms `plan` for its lifetime. Not nestable.
class ArmedIoFaults {
public:
    explicit ArmedIoFaults(IoPlan plan) noexcept;
    ~ArmedIoFaults();
    ArmedIoFaults(const ArmedIoFaults&) = delete;
    ArmedIoFaults& operator=(const ArmedIoFaults&) = delete;
};

// Calls of `call`'s kind in the last (or current) armed window, and how
// many calls were made to fail.
long callsSeen(Call call) noexcept;
long ioFaultsInjected() noexcept;

}  // namespace quelldex::testing::io
