// An allocator that fails on request, for the allocation-failure tests.
//
// The executable that links failing_allocator.cpp replaces malloc, calloc,
// realloc, free, strdup and operator new/delete for the whole process, so
// the library's own allocations and those of FreeType, SQLite and the C++
// runtime all pass through it. While a FaultPlan is armed, every allocation
// is counted and the chosen one (or every one from it on) fails. The live
// block count lets a test see a leak at once, in any build. (The aligned
// allocation calls are not replaced: nothing the library runs uses them.)
#pragma once

namespace quelldex::testing::faults {

struct FaultPlan {
    long failAt = 0;          // the 1-based allocation of the armed window that fails; 0: none
    bool persistent = false;  // also fail every allocation after it
};

// Arms `plan` for its lifetime. Not nestable.
class ArmedFaults {
public:
    explicit ArmedFaults(FaultPlan plan) noexcept;
    ~ArmedFaults();
    ArmedFaults(const ArmedFaults&) = delete;
    ArmedFaults& operator=(const ArmedFaults&) = delete;
};

// Allocations asked for in the last (or current) armed window, and how
// many of them were made to fail.
long allocationsSeen() noexcept;
long faultsInjected() noexcept;

// Blocks handed out and not yet freed, over the whole process.
long liveBlocks() noexcept;

}  // namespace quelldex::testing::faults
