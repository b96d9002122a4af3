#include "pattern_registry.hpp"

#include "char_set.hpp"
#include "lasting.hpp"
#include "start.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace quelldex::porting {

namespace {

struct Entry {
    int references = 1;
    std::unique_ptr<PatternExtras> extras;
};

// Threads may use different patterns at once, as with the library itself,
// so the table has a lock. It is never destroyed: a program may destroy
// its patterns from an exit handler.
struct Registry {
    std::mutex lock;
    std::unordered_map<const FcPattern*, Entry> entries;
};

Registry& registry() { return lasting<Registry>(); }

}  // namespace

PatternExtras::~PatternExtras() { releaseCharSet(charSet); }

bool registerPattern(FcPattern* p) noexcept {
    touchMarker();
    try {
        Registry& r = registry();
        std::lock_guard hold(r.lock);
        // An entry left at this address belonged to a pattern that was freed
        // without the porting library: it is not this pattern's.
        r.entries.insert_or_assign(p, Entry{});
        return true;
    } catch (...) {
        return false;
    }
}

const PatternExtras* extrasOf(const FcPattern* p) noexcept {
    try {
        Registry& r = registry();
        std::lock_guard hold(r.lock);
        const auto found = r.entries.find(p);
        return found == r.entries.end() ? nullptr : found->second.extras.get();
    } catch (...) {
        return nullptr;
    }
}

PatternExtras* editExtras(FcPattern* p) noexcept {
    try {
        Registry& r = registry();
        std::lock_guard hold(r.lock);
        Entry& entry = r.entries[p];
        if (!entry.extras) entry.extras = std::make_unique<PatternExtras>();
        return entry.extras.get();
    } catch (...) {
        return nullptr;
    }
}

void referencePattern(FcPattern* p) noexcept {
    try {
        Registry& r = registry();
        std::lock_guard hold(r.lock);
        const auto [entry, added] = r.entries.try_emplace(p);
        // An unregistered pattern held one reference already.
        entry->second.references = added ? 2 : entry->second.references + 1;
    } catch (...) {
    }
}

bool releasePattern(FcPattern* p) noexcept {
    try {
        Registry& r = registry();
        std::unique_lock hold(r.lock);
        const auto found = r.entries.find(p);
        if (found == r.entries.end()) return true;
        if (--found->second.references > 0) return false;
        // The extras go after the lock: dropping a character set takes none,
        // but nothing else needs to wait for it.
        std::unique_ptr<PatternExtras> extras = std::move(found->second.extras);
        r.entries.erase(found);
        hold.unlock();
        return true;
    } catch (...) {
        return true;
    }
}

}  // namespace quelldex::porting
