/*
 * Gives the facts tests a private place to work in, and helpers that build glyph lists and read
 * results. The constructor makes the folder first, then points the variable into it, then forgets
 * the facts, so that none gathered under the old setting remain. The destructor undoes this and
 * removes the folder last. The variable belongs to the whole process, so objects that overlap must
 * be destroyed in reverse order.
 */
#include "facts_fixture.hpp"

#include "facts/language_table.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>

namespace quelldex::testing {

FactsFolder::FactsFolder() {
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "quelldex-facts-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    // The flag tells an unset variable from one set to an empty string, and the value is copied
    // because setenv may invalidate the pointer.
    if (const char* saved = std::getenv("QUELLDEX_PROFILE")) {
        hadProfile_ = true;
        savedProfile_ = saved;
    }
    setenv("QUELLDEX_PROFILE", profile().c_str(), 1);
    facts::forgetFacts();
}

FactsFolder::~FactsFolder() {
    facts::forgetFacts();
    if (hadProfile_) setenv("QUELLDEX_PROFILE", savedProfile_.c_str(), 1);
    else unsetenv("QUELLDEX_PROFILE");
    std::error_code ignored;
    // A test may have taken write permission from the folder, which would stop the removal. Errors
    // are ignored because a destructor must not throw.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

std::string FactsFolder::font(const std::string& name, const FontNames& names, const FontGlyphs& glyphs,
                              const FontClassification& classification) const {
    const std::string file = path(name);
    writeTrueType(file, names, glyphs, classification);
    return file;
}

FontGlyphs glyphsOf(const std::u32string& text, unsigned advance) {
    std::u32string sorted = text;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    FontGlyphs glyphs;
    for (char32_t code : sorted) glyphs.glyphs.push_back({code, advance});
    return glyphs;
}

bool holds(const facts::CodePages& pages, char32_t code) {
    // For U+0061 the page is 0, the word 0x61 >> 5 = 3 and the bit 0x61 & 31 = 1.
    for (const facts::CodePage& page : pages)
        if (page.index == code >> 8) return page.bits[(code & 0xFF) >> 5] >> (code & 31) & 1;
    return false;
}

std::size_t countOf(const facts::CodePages& pages) {
    std::size_t count = 0;
    for (const facts::CodePage& page : pages)
        for (std::uint32_t word : page.bits) count += static_cast<std::size_t>(std::popcount(word));
    return count;
}

std::vector<std::string> tagsOf(const std::vector<std::uint16_t>& languages) {
    std::vector<std::string> tags;
    for (std::uint16_t language : languages) tags.emplace_back(facts::languageTable()[language].tag);
    return tags;
}

void setModified(const std::string& path, long long nanoseconds) {
    // Expects a time that is not negative: a negative remainder would be no valid tv_nsec.
    timespec time;
    time.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    time.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    const timespec times[2] = {time, time};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace quelldex::testing
