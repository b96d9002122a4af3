// Fixture fonts that differ in the facts a program built with the porting
// library chooses by (their characters, advances and OS/2 classes), written
// into a tool test's profile and registered with the tool.
#pragma once

#include "tool_runner.hpp"

#include <string>
#include <vector>

namespace quelldex::testing {

// What a fixture font's character map holds: Latin-1's printable
// characters, or Basic Latin and the characters the language table gives
// Japanese.
enum class Repertoire { Latin1, Japanese };

inline constexpr int kSansClass = 8 << 8, kOldstyleSerifClass = 1 << 8 | 5;

struct FactFont {
    std::string file;  // a name in the profile's fonts folder
    std::string family, style;
    Repertoire characters = Repertoire::Latin1;
    bool monospaced = false;  // every glyph of one advance; else advances that differ
    int familyClass = 0;      // the OS/2 family class (class << 8 | subclass)
};

// Writes the fonts, each with the classification its style gives (Bold,
// Italic, ...), and registers them in this order. Fails the test when the
// tool does.
void registerFactFonts(ToolProfile& profile, const std::vector<FactFont>& fonts);

// The number of code points of a font of `characters`.
std::size_t codePointsOf(Repertoire characters);

}  // namespace quelldex::testing
