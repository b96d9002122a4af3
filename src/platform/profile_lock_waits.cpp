// The waits for other processes' locks: how long, for the whole process,
// and how a store's connection sleeps through them.
#include "platform/profile_store.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace quelldex::platform {

namespace {

// The waits for other processes' locks, for the whole process; see
// profileSetLockWaits().
std::atomic<bool> waitsSet{false};
std::atomic<int> readingWaitMs{0};
std::atomic<int> writingWaitMs{0};

// How long one wait for a lock sleeps before trying again: short at first,
// since most locks are held for a commit of a few milliseconds.
constexpr std::chrono::milliseconds kLongestNap{20};

}  // namespace

// SQLite's busy handler. Every wait of the store counts against one bound,
// the reading or the writing one, so that a start-up that meets a lock on
// every call still ends in time; once a bound is spent, each later wait of
// its kind fails at once.
int ProfileStore::waitForLock(void* self, int) noexcept {
    auto& store = *static_cast<ProfileStore*>(self);
    std::chrono::nanoseconds& waited = store.writing_ ? store.waitedWriting_ : store.waitedReading_;
    const std::chrono::nanoseconds bound =
        std::chrono::milliseconds(store.writing_ ? store.waits_.writingMs : store.waits_.readingMs);
    if (waited >= bound) return 0;
    const std::chrono::nanoseconds nap =
        std::min({std::chrono::nanoseconds(kLongestNap), bound - waited,
                  std::max<std::chrono::nanoseconds>(std::chrono::milliseconds(1), waited / 4)});
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(nap);
    waited += std::chrono::steady_clock::now() - before;
    return 1;
}

void profileSetLockWaits(ProfileLockWaits waits) noexcept {
    readingWaitMs.store(std::max(0, waits.readingMs), std::memory_order_relaxed);
    writingWaitMs.store(std::max(0, waits.writingMs), std::memory_order_relaxed);
    waitsSet.store(true, std::memory_order_release);
}

ProfileLockWaits profileLockWaits(bool session) noexcept {
    if (!waitsSet.load(std::memory_order_acquire)) return session ? kStartUpLockWaits : kSingleCallLockWaits;
    return {readingWaitMs.load(std::memory_order_relaxed), writingWaitMs.load(std::memory_order_relaxed)};
}

}  // namespace quelldex::platform
