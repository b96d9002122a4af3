#include "start.hpp"

#include "lasting.hpp"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>

namespace quelldex::porting {

namespace {

// Tells a program built with the porting library from one built against
// libquelldex alone (`quelldex check-client` looks for it).
[[gnu::used]] constexpr char kMarker[] = "quelldex-porting " QUELLDEX_VERSION;

// The library's start-up is no call to overlap another (FcInit walks the
// profile and fills the catalogue), yet a program's first calls may come
// from many threads at once. One thread starts the library under the lock;
// the others wait for it, and once it runs they pass on the flag alone,
// whose release pairs with their acquire, so the catalogue it filled is
// theirs to read.
struct StartState {
    std::mutex lock;
    std::atomic<bool> running{false};
};

StartState& startState() { return lasting<StartState>(); }

}  // namespace

// A read the compiler must make, of the marker's own symbol, keeps it in
// the program, with --gc-sections too.
void touchMarker() noexcept { [[maybe_unused]] const char head = *static_cast<const volatile char*>(kMarker); }

// FcInit itself returns at once while the library runs, and after FcFini
// it starts again, as the wider interface's next call would.
bool ensureStarted() noexcept {
    touchMarker();
    StartState& state = startState();
    if (state.running.load(std::memory_order_acquire)) return true;
    std::lock_guard hold(state.lock);
    if (state.running.load(std::memory_order_relaxed)) return true;
    const bool started = FcInit() == FcTrue;
    state.running.store(started, std::memory_order_release);
    return started;
}

void stopStarted(void (*stop)()) noexcept {
    StartState& state = startState();
    std::lock_guard hold(state.lock);
    state.running.store(false, std::memory_order_relaxed);
    stop();
}

}  // namespace quelldex::porting

extern "C" FcBool quelldex_porting_FcInit(void) noexcept {
    return quelldex::porting::ensureStarted() ? FcTrue : FcFalse;
}
