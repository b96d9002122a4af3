// A profile of the test's own for tests of the porting library, which link
// libquelldex as a ported program does (never its internals): a temporary
// folder with fixture fonts written and registered by
// quelldex_make_fixture_profile, and QUELLDEX_PROFILE pointing at it while
// the object lives.
#pragma once

#include <fontconfig/fontconfig.h>

#include <array>
#include <string>
#include <vector>

namespace quelldex::testing {

struct FixtureFont {
    std::string file;  // a name in the folder; ".bdf" makes a bitmap font
    std::string family, style;
    // What the font's own tables say beside its names and the classification
    // its style gives (Bold, Italic, ...): the characters its map names, of
    // one advance each when monospaced, of advances that differ otherwise;
    // the OS/2 family class (class << 8 | subclass) and PANOSE.
    std::u32string characters = {};
    bool monospaced = false;
    int familyClass = 0;
    std::array<unsigned char, 10> panose = {};
    // False: no OS/2 table, as in a Type 1 or bitmap font, so that only the
    // style's words say its weight and slant.
    bool os2 = true;
    // Not empty: `family` and `style` are the name table's typographic names
    // (IDs 16 and 17), and these its four-face family and style (IDs 1 and
    // 2), as DejaVu Sans Condensed Bold is "DejaVu Sans" "Condensed Bold"
    // and "DejaVu Sans Condensed" "Bold".
    std::string legacyFamily = {}, legacyStyle = {};
};

class PortedProfile {
public:
    // Registers the fonts in this order. Throws std::runtime_error when the
    // fixture tool fails.
    explicit PortedProfile(const std::vector<FixtureFont>& fonts);
    ~PortedProfile();  // stops the library (FcFini), restores the variable, removes the folder
    PortedProfile(const PortedProfile&) = delete;
    PortedProfile& operator=(const PortedProfile&) = delete;

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::string savedProfile_;
    bool hadProfile_ = false;
};

// The name of `path` in its folder.
std::string baseName(const FcChar8* path);

// The name in its folder of the file `p` names: "<no pattern>" for null,
// "<no file>" for a pattern that names none.
std::string fileName(const FcPattern* p);

// The names of the files of `set`'s fonts, in order; none for null.
std::vector<std::string> fileNames(const FcFontSet* set);

}  // namespace quelldex::testing
