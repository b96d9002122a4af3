/*
 * Answers batches of paths from slots_, where facts come from the store or from a reading of the
 * font file. A slot counts only once it is checked: stored facts become so when the file still has
 * the same size and modification time, and otherwise the file is read again. A fresh reading marks
 * the batch as changed, and a changed batch ends with one write to the store. The free functions
 * at the end share one keeper behind a mutex, since the class itself takes no lock.
 */
#include "facts_keeper.hpp"

#include "face_reading.hpp"
#include "font_file/linked_freetype.hpp"
#include "profile_location/profile_location.hpp"

#include <mutex>
#include <new>
#include <string_view>

namespace quelldex::facts {

FactsKeeper::FactsKeeper(std::string storePath) noexcept : storePath_(std::move(storePath)) {}

FactsKeeper::~FactsKeeper() {
    if (library_) FT_Done_Library(library_);
}

const FontFacts* FactsKeeper::checkedFacts(const char* path) const noexcept {
    if (!path) return nullptr;
    const auto found = slots_.find(std::string_view(path));
    return found != slots_.end() && found->second.checked ? found->second.facts.get() : nullptr;
}

const FontFacts* FactsKeeper::factsOf(const char* path, bool& changed) {
    if (!path || !*path) return nullptr;
    const auto found = slots_.find(std::string_view(path));
    if (found != slots_.end() && found->second.checked) return found->second.facts.get();
    const std::optional<FileVersion> version = fileVersion(path);
    if (!version) return nullptr;
    if (found != slots_.end() && found->second.facts->size == version->size &&
        found->second.facts->modified == version->modified) {
        found->second.checked = true;
        return found->second.facts.get();
    }
    // FreeType starts at the first file that has to be read, so a batch answered wholly from slots
    // does without it.
    if (!library_ && !(library_ = font_file::startFreeType(font_file::LinkedFreeType{}))) throw std::bad_alloc();
    std::unique_ptr<FontFacts> read = readFontFile(library_, path);
    ++filesRead_;
    if (!read) return nullptr;
    // Unchecked facts are not handed out, so replacing a stale slot's facts here leaves no caller
    // with a dangling pointer.
    Slot& slot = found != slots_.end() ? found->second : slots_[path];
    slot.facts = std::move(read);
    slot.checked = true;
    changed = true;
    return slot.facts.get();
}

std::vector<const FontFacts*> FactsKeeper::factsOf(std::span<const char* const> paths) {
    if (!storeRead_) {
        for (FontFacts& facts : readStore(storePath_)) {
            std::string path = facts.path;
            slots_.try_emplace(std::move(path), Slot{std::make_unique<FontFacts>(std::move(facts))});
        }
        storeRead_ = true;
    }
    std::vector<const FontFacts*> answers;
    answers.reserve(paths.size());
    bool changed = false;
    for (const char* path : paths) answers.push_back(factsOf(path, changed));
    if (changed && !storePath_.empty()) {
        // The facts checked in this process go first; the store keeps those
        // of the other files as far as they are fresh.
        std::vector<const FontFacts*> checked;
        for (const auto& [path, slot] : slots_)
            if (slot.checked) checked.push_back(slot.facts.get());
        // A failed write changes no answer and is not repeated by itself; the next batch that
        // reads a file writes all checked facts again.
        lastWrite_ = writeStore(storePath_, checked);
    }
    return answers;
}

namespace {

// The process's keeper, made on first use for the profile's store. Never
// destroyed: a program may still read facts from an exit handler.
struct ProcessFacts {
    std::mutex lock;
    std::unique_ptr<FactsKeeper> keeper;
};

ProcessFacts& processFacts() {
    // Raw storage has no destructor to run at exit, and the static pointer below is set up once
    // even when several threads arrive together.
    alignas(ProcessFacts) static unsigned char storage[sizeof(ProcessFacts)];
    static ProcessFacts* const facts = new (storage) ProcessFacts;
    return *facts;
}

}  // namespace

std::vector<const FontFacts*> factsOfFiles(std::span<const char* const> paths) {
    ProcessFacts& facts = processFacts();
    std::lock_guard hold(facts.lock);
    if (!facts.keeper) facts.keeper = std::make_unique<FactsKeeper>(storePathFor(profile_location::profileLocation().file));
    return facts.keeper->factsOf(paths);
}

// Facts asked for before are found without memory, so that reading a
// listed font's values never fails.
const FontFacts* factsOfFile(const char* path) noexcept {
    {
        // The lock ends with this block because factsOfFiles() takes the same mutex, which one
        // thread cannot lock twice.
        ProcessFacts& facts = processFacts();
        std::lock_guard hold(facts.lock);
        if (facts.keeper)
            if (const FontFacts* known = facts.keeper->checkedFacts(path)) return known;
    }
    try {
        return factsOfFiles(std::span(&path, 1)).front();
    } catch (...) {
        return nullptr;
    }
}

// Pointers handed out earlier dangle after this, as their facts go with the keeper.
void forgetFacts() noexcept {
    ProcessFacts& facts = processFacts();
    std::lock_guard hold(facts.lock);
    facts.keeper.reset();
}

}  // namespace quelldex::facts
