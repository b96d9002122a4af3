// fbterm's font lookup (src/font.cpp, built unchanged beside the stub
// headers in stubs/fbterm/ and the copies of font.h, type.h and
// instance.h the build makes), around a main that prints the font list
// fbterm made for $FBTERM_FONT and, for each character of its arguments,
// the file fbterm draws it from: U+XXXX, a tab, the file ("-" for none).
//   FBTERM_FONT=NAME fbterm_fonts TEXT...
#include "font.cpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    Font* font = Font::instance();
    if (!font) {
        std::printf("no font\n");
        return 1;
    }
    for (int a = 1; a < argc; ++a) {
        const FcChar8* at = reinterpret_cast<const FcChar8*>(argv[a]);
        int left = static_cast<int>(std::strlen(argv[a]));
        while (left > 0) {
            FcChar32 c;
            const int used = FcUtf8ToUcs4(at, &c, left);
            if (used <= 0) break;
            at += used;
            left -= used;
            const int index = fontIndex(c);
            FcChar8* file = reinterpret_cast<FcChar8*>(const_cast<char*>("-"));
            if (index >= 0) FcPatternGetString(fontList->fonts[index], FC_FILE, 0, &file);
            std::printf("U+%04X\t%s\n", static_cast<unsigned>(c), file);
        }
    }
    Font::uninstance();
}
