/*
 * Builds a throwaway font profile on disk and points QUELLDEX_PROFILE at it while a PortedProfile
 * object lives. The constructor makes a temporary folder, writes the fonts that need tables of
 * their own, passes file, family and style triples to the fixture tool in a child process, and
 * sets the variable last. The destructor stops the library first, then restores the variable and
 * deletes the files. The variable belongs to the whole process, so objects whose lives overlap
 * must end in reverse order of creation.
 */
#include "ported_profile.hpp"

#include "truetype_writer.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {

namespace {

// Runs the fixture tool with `arguments`, without a shell.
void runFixtureTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string tool = QUELLDEX_FIXTURE_TOOL;
    argv.push_back(tool.data());
    // execv wants pointers to writable characters, so the const arguments are copied; the copies
    // must stay in place until the child has called execv.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and stream buffers inherited
        // from the parent, and 127 reaches the parent as a failed status.
        _exit(127);
    }
    int status = 0;
    // The fork test comes first: waitpid with -1 would wait for whichever child ends next.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(tool + " failed");
}

}  // namespace

PortedProfile::PortedProfile(const std::vector<FixtureFont>& fonts) {
    char pattern[] = "/tmp/quelldex-porting-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    std::vector<std::string> arguments{path("profile.sqlite")};
    for (const FixtureFont& font : fonts) {
        // A font with tables of its own is written here, and registered by
        // the tool as it is.
        if (!font.characters.empty() || font.familyClass || font.panose != std::array<unsigned char, 10>{} ||
            !font.os2 || !font.legacyFamily.empty()) {
            FontGlyphs glyphs;
            for (char32_t c : font.characters)
                glyphs.glyphs.push_back({c, font.monospaced ? 600u : 300u + 50u * static_cast<unsigned>(c % 9)});
            std::sort(glyphs.glyphs.begin(), glyphs.glyphs.end(),
                      [](const FixtureGlyph& a, const FixtureGlyph& b) { return a.codePoint < b.codePoint; });
            FontClassification classification = styleClassification(font.style);
            classification.familyClass = font.familyClass;
            std::copy(font.panose.begin(), font.panose.end(), classification.panose);
            classification.os2 = font.os2;
            FontNames names{font.family, font.style};
            if (!font.legacyFamily.empty()) names = {font.legacyFamily, font.legacyStyle, font.family, font.style};
            writeTrueType(path(font.file), names, glyphs, classification);
        }
        arguments.push_back(path(font.file));
        arguments.push_back(font.family);
        arguments.push_back(font.style);
    }
    // A constructor that throws gets no destructor call, so the folder is removed here.
    try {
        if (!fonts.empty()) runFixtureTool(arguments);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    if (const char* saved = std::getenv("QUELLDEX_PROFILE")) {
        savedProfile_ = saved;
        hadProfile_ = true;
    }
    setenv("QUELLDEX_PROFILE", path("profile.sqlite").c_str(), 1);
}

PortedProfile::~PortedProfile() {
    FcFini();
    if (hadProfile_)
        setenv("QUELLDEX_PROFILE", savedProfile_.c_str(), 1);
    else
        unsetenv("QUELLDEX_PROFILE");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string baseName(const FcChar8* path) {
    const std::string text(reinterpret_cast<const char*>(path));
    // Without a slash the search gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    return text.substr(text.find_last_of('/') + 1);
}

std::string fileName(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (!p) return "<no pattern>";
    return FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch ? baseName(file) : "<no file>";
}

std::vector<std::string> fileNames(const FcFontSet* set) {
    std::vector<std::string> names;
    for (int i = 0; set && i < set->nfont; ++i) names.push_back(fileName(set->fonts[i]));
    return names;
}

}  // namespace quelldex::testing
