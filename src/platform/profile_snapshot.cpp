// The snapshot's copies and lookups; see profile_snapshot.hpp.
#include "platform/profile_snapshot.hpp"

#include <cstring>

namespace quelldex::platform {

bool ProfileSnapshot::append(std::string_view app, std::string_view key, std::string_view value, bool textKey,
                             bool uncopied) {
    // Nothing is copied past the bound, so bytes_ never exceeds maxBytes_ and this subtraction
    // cannot wrap.
    if (key.size() + value.size() > maxBytes_ - bytes_) return false;
    App& into = appNamed(app);
    const std::size_t keyHash = textKey ? KeyIndex::hash(key) : 0;
    // A table without our key constraint may repeat a key; a lookup
    // finds the first row, as a query does.
    const bool indexed = textKey && !findIn(into, key, keyHash);
    // Room is made before the row is added: if this throws, order gains no text key that the index
    // lacks.
    if (indexed) into.index.reserveOneMore(into.keyAt());
    into.order.push_back({copy(key), uncopied ? std::string_view() : copy(value), textKey, uncopied && indexed});
    if (indexed) into.index.insert(keyHash, static_cast<std::uint32_t>(into.order.size() - 1));
    return true;
}

bool ProfileSnapshot::rewrite(std::string_view app, std::string_view key) {
    Entry* entry = find(app, key);
    if (!entry) {
        if (!append(app, key, {}, true)) return false;
        entry = &appFound(app)->order.back();
    }
    // The old bytes stay in their block and still count against the bound.
    entry->value = {};
    entry->rewritten = true;
    return true;
}

bool ProfileSnapshot::knowsAbsent(std::string_view app, std::string_view key) noexcept {
    if (holdsAllOf(app)) return true;
    // onlyApp_ is set here, or holdsAllOf() would have been true. A key missing from the partial
    // application is known absent only when onlyApp_ holds that key.
    return app == partialApp_ && find(*onlyApp_, key) != nullptr;
}

ProfileSnapshot::App& ProfileSnapshot::appNamed(std::string_view name) {
    if (App* found = appFound(name)) return *found;
    // Growing the list may move every App, so a reference from an earlier call must not be kept.
    return apps_.emplace_back(App{std::string(name), {}, {}});
}

std::string_view ProfileSnapshot::copy(std::string_view bytes) {
    bytes_ += bytes.size();
    if (bytes.empty()) return std::string_view("", 0);
    // With 64 KiB blocks, 16,384 bytes still share a block; 16,385 do not.
    if (bytes.size() > kBlockSize / 4) {
        // Large values get a block of their own, so blocks stay full.
        blocks_.insert(blocks_.begin(), std::make_unique_for_overwrite<char[]>(bytes.size()));
        std::memcpy(blocks_.front().get(), bytes.data(), bytes.size());
        return {blocks_.front().get(), bytes.size()};
    }
    // A value is never split: with 60,000 bytes used, 5,536 remain, so 6,000 bytes start a new
    // block.
    if (blocks_.empty() || kBlockSize - used_ < bytes.size()) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, bytes.data(), bytes.size());
    used_ += bytes.size();
    return {at, bytes.size()};
}

}  // namespace quelldex::platform
