// A folder of the test's own for the facts tests: fixture fonts written
// into it, and the facts store beside a profile path in it. QUELLDEX_PROFILE
// points at that path while the object lives, so that the process-wide
// facts use this folder's store, never a real user's.
#pragma once

#include "truetype_writer.hpp"

#include "facts/font_facts.hpp"

#include <string>
#include <vector>

namespace quelldex::testing {

class FactsFolder {
public:
    FactsFolder();
    ~FactsFolder();  // forgets the process's facts, restores the variable, removes the folder
    FactsFolder(const FactsFolder&) = delete;
    FactsFolder& operator=(const FactsFolder&) = delete;

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    std::string profile() const { return path("profile.sqlite"); }
    std::string store() const { return path("profile.sqlite.facts"); }

    // Writes a fixture font and returns its path.
    std::string font(const std::string& name, const FontNames& names, const FontGlyphs& glyphs = {},
                     const FontClassification& classification = {}) const;

private:
    std::string folder_;
    std::string savedProfile_;
    bool hadProfile_ = false;
};

// Glyphs for every code point of `text` (UTF-8), one advance each.
FontGlyphs glyphsOf(const std::u32string& text, unsigned advance = 500);

// Whether `pages` hold `code`.
bool holds(const facts::CodePages& pages, char32_t code);

// The number of code points `pages` hold.
std::size_t countOf(const facts::CodePages& pages);

// The tags of `languages` (indices into the language table).
std::vector<std::string> tagsOf(const std::vector<std::uint16_t>& languages);

// Sets a file's modification time, in nanoseconds since the epoch.
void setModified(const std::string& path, long long nanoseconds);

}  // namespace quelldex::testing
