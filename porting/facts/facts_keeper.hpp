// The facts of font files as one process keeps them: read from the store
// once, checked against each file once, read from the file when the store
// has none or stale ones, and written back to the store once per batch.
#pragma once

#include "facts/facts_store.hpp"
#include "facts/font_facts.hpp"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct FT_LibraryRec_;

namespace quelldex::facts {

class FactsKeeper {
public:
    // Keeps the facts of the store at `storePath` (storePathFor()); an empty
    // path keeps them in the process alone.
    explicit FactsKeeper(std::string storePath) noexcept;
    ~FactsKeeper();  // stops its FreeType instance
    FactsKeeper(const FactsKeeper&) = delete;
    FactsKeeper& operator=(const FactsKeeper&) = delete;

    // As facts::factsOfFiles(); the pointers stay valid while the keeper
    // lives. Not thread-safe. Throws std::bad_alloc.
    std::vector<const FontFacts*> factsOf(std::span<const char* const> paths);

    // The facts of `path` when this keeper has checked them already (a
    // lookup that needs no memory); else null.
    const FontFacts* checkedFacts(const char* path) const noexcept;

    // How the last write-back went; nullopt when no batch needed one.
    std::optional<WriteResult> lastWrite() const noexcept { return lastWrite_; }
    const std::string& storePath() const noexcept { return storePath_; }

    // Files read from the file itself so far, not from the store.
    std::size_t filesRead() const noexcept { return filesRead_; }

private:
    struct Slot {
        std::unique_ptr<FontFacts> facts;
        bool checked = false;  // its file was seen as it was read, in this process
    };
    const FontFacts* factsOf(const char* path, bool& changed);

    std::string storePath_;
    bool storeRead_ = false;
    FT_LibraryRec_* library_ = nullptr;
    std::map<std::string, Slot, std::less<>> slots_;
    std::optional<WriteResult> lastWrite_;
    std::size_t filesRead_ = 0;
};

}  // namespace quelldex::facts
