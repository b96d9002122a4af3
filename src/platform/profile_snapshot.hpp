// The copy of the profile that a session reads from, as one pass over the
// profile filled it. Private to the profile's store (profile_store.hpp) and
// its tests.
#pragma once

#include "support/key_index.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelldex::platform {

// Every value of the profile as one pass read it: per application, the keys
// in enumeration order, the text keys (the only ones a lookup can name) in
// an open-addressing index. Bytes are copied into large blocks that never
// move, so a start-up's thousands of values cost a few allocations, not
// one each. A key this connection writes is marked rather than copied
// again: its value is then read from the profile, which holds the write.
class ProfileSnapshot {
public:
    // Holds at most `maxBytes` of keys and values.
    explicit ProfileSnapshot(std::size_t maxBytes) noexcept : maxBytes_(maxBytes) {}

    struct Entry {
        std::string_view key, value;
        bool textKey;
        bool rewritten;   // value stale: read the profile instead
    };

    // Appends an entry; false when the copy would pass the bound.
    // An uncopied entry lists a text key whose value is kept elsewhere: reads
    // of it go to the profile, as for a rewritten key. Throws std::bad_alloc.
    bool append(std::string_view app, std::string_view key, std::string_view value, bool textKey,
                bool uncopied = false);

    // Records that a text key was written: an existing one keeps its place,
    // a new one is appended, as in the profile. False when the copy would
    // pass the bound. Throws std::bad_alloc.
    bool rewrite(std::string_view app, std::string_view key);

    Entry* find(std::string_view app, std::string_view key) noexcept {
        App* in = appFound(app);
        return in ? findIn(*in, key, KeyIndex::hash(key)) : nullptr;
    }

    // The entries of `app` in enumeration order; null when it has none.
    const std::vector<Entry>* entries(std::string_view app) noexcept {
        const App* in = appFound(app);
        return in ? &in->order : nullptr;
    }

    // Restricts the snapshot to the whole of one application, `app`, and
    // of `partial` to the keys that `app` holds too (and what was appended
    // of others): for every other key or application, a key it does not
    // find, and the list of keys, are the profile's to answer. With
    // `prefixEnd`, it holds `app` only as far as the row of that rowid: its
    // later keys are the profile's too.
    void holdsOnly(std::string_view app, std::string_view partial, std::optional<std::int64_t> prefixEnd = {}) {
        onlyApp_ = app;
        partialApp_ = partial;
        prefixEnd_ = prefixEnd;
    }
    bool holdsAllOf(std::string_view app) const noexcept {
        return !onlyApp_ || (*onlyApp_ == app && !prefixEnd_);
    }
    // The rowid of the last row of `app` it holds, when it holds only the
    // first of them.
    std::optional<std::int64_t> prefixEnd(std::string_view app) const noexcept {
        return onlyApp_ && *onlyApp_ == app ? prefixEnd_ : std::nullopt;
    }
    // Whether a key the snapshot does not find is known to be absent.
    bool knowsAbsent(std::string_view app, std::string_view key) noexcept;

private:
    static constexpr std::size_t kBlockSize = 64 << 10;

    struct App {
        std::string name;
        std::vector<Entry> order;
        KeyIndex index;   // the text keys of order, each at its first row

        struct KeyAt {
            const App* app;
            std::string_view operator()(std::uint32_t at) const noexcept { return app->order[at].key; }
        };
        KeyAt keyAt() const noexcept { return {this}; }
    };

    // Applications are few (the registrations, the name cache): a list.
    App* appFound(std::string_view name) noexcept {
        for (App& app : apps_)
            if (app.name == name) return &app;
        return nullptr;
    }
    App& appNamed(std::string_view name);

    Entry* findIn(App& in, std::string_view key, std::size_t keyHash) noexcept {
        const std::uint32_t at = in.index.find(key, keyHash, in.keyAt());
        return at == KeyIndex::kNone ? nullptr : &in.order[at];
    }

    // A stable copy of `bytes`, counted against the bound.
    std::string_view copy(std::string_view bytes);

    std::vector<App> apps_;
    std::optional<std::string> onlyApp_;   // none: the snapshot holds every application
    std::string partialApp_;
    std::optional<std::int64_t> prefixEnd_;
    std::vector<std::unique_ptr<char[]>> blocks_;   // the last one is being filled
    std::size_t used_ = 0;                          // bytes used in the last block
    std::size_t bytes_ = 0;                         // of keys and values copied
    std::size_t maxBytes_;
};

}  // namespace quelldex::platform
