/*
 * Hands the files to a FactsKeeper opened on the profile's store, then turns what the keeper
 * reports into counts and, when the store was not written, a reason in words.
 */
#include "facts/record_facts.hpp"

#include "facts_keeper.hpp"

namespace quelldex::facts {

RecordedFacts recordFacts(const std::string& profilePath, const std::vector<std::string>& files) noexcept {
    RecordedFacts recorded;
    try {
        recorded.storePath = storePathFor(profilePath);
        FactsKeeper keeper(recorded.storePath);
        std::vector<const char*> paths;
        paths.reserve(files.size());
        // These pointers borrow from `files`, which outlives the keeper.
        for (const std::string& file : files) paths.push_back(file.c_str());
        for (const FontFacts* facts : keeper.factsOf(paths))
            if (facts) ++recorded.fonts;
        recorded.read = keeper.filesRead();
        // A keeper with no write to report counts as Written, so `written` stays true.
        switch (keeper.lastWrite().value_or(WriteResult::Written)) {
            case WriteResult::Written: break;
            case WriteResult::Busy:
                recorded.written = false;
                recorded.problem = "another process held it past the wait";
                break;
            case WriteResult::Unwritable:
                recorded.written = false;
                recorded.problem = "it cannot be written";
                break;
            case WriteResult::OutOfMemory:
                recorded.written = false;
                recorded.problem = "out of memory";
                break;
        }
    } catch (...) {
        // Every exception ends here and is reported as lack of memory; counts already set are
        // kept.
        recorded.written = false;
        recorded.problem = "out of memory";
    }
    return recorded;
}

}  // namespace quelldex::facts
