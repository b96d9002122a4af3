// Gargoyle's font lookup (garglk/fontfc.cpp, built unchanged beside the
// stub headers in stubs/gargoyle/), around a main that prints, for each
// family, the file of each of its four faces: the family and the face
// (r, b, i, z: regular, bold, italic, bold italic), a tab, the file.
//   gargoyle_fonts FAMILY...
#include "garglk.h"

#include <cstdio>

struct gli_font_files gli_conf_mono, gli_conf_prop;

int main(int argc, char** argv) {
    fontload();
    for (int i = 1; i < argc; ++i) {
        gli_conf_prop = {"-", "-", "-", "-"};
        garglk::fontreplace(argv[i], PROPF);
        const std::pair<const char*, const std::string*> faces[] = {
            {"r", &gli_conf_prop.r}, {"b", &gli_conf_prop.b}, {"i", &gli_conf_prop.i}, {"z", &gli_conf_prop.z}};
        for (const auto& [face, file] : faces) std::printf("%s %s\t%s\n", argv[i], face, file->c_str());
    }
    fontunload();
}
