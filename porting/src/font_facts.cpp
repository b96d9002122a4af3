/*
 * Turns a path into a view of that file's facts, built on the first ask and then handed out again.
 * The facts store does the reading; this code copies the fields into a map shared under one lock.
 * Returned pointers last until the views are forgotten.
 */
#include "font_facts.hpp"

#include "lasting.hpp"

#include "facts/font_facts.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace quelldex::porting {

namespace {

struct Views {
    std::mutex lock;
    // Keyed by the record's address, not the path; the unique_ptr keeps each view in place as
    // others are added.
    std::map<const facts::FontFacts*, std::unique_ptr<FontFacts>> byFacts;
};

Views& views() { return lasting<Views>(); }

std::optional<std::string> textOrNothing(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

const FontFacts* fontFacts(const char* path) noexcept {
    const facts::FontFacts* read = facts::factsOfFile(path);
    if (!read || !read->isFont) return nullptr;
    try {
        Views& all = views();
        // Held from lookup to insertion, so two threads cannot build the same view twice.
        std::lock_guard hold(all.lock);
        if (const auto found = all.byFacts.find(read); found != all.byFacts.end()) return found->second.get();
        auto view = std::make_unique<FontFacts>();
        view->outline = read->outline;
        view->scalable = read->scalable;
        view->style = textOrNothing(read->style);
        view->fullName = textOrNothing(read->fullName);
        view->postscriptName = textOrNothing(read->postscriptName);
        view->fontFormat = textOrNothing(read->fontFormat);
        return all.byFacts.emplace(read, std::move(view)).first->second.get();
    } catch (...) {
        return nullptr;
    }
}

void forgetFontFacts() noexcept {
    {
        Views& all = views();
        std::lock_guard hold(all.lock);
        // Clearing the map keeps a later record at a reused address from finding an old view.
        all.byFacts.clear();
    }
    facts::forgetFacts();
}

}  // namespace quelldex::porting
