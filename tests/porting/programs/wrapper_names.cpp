// wrapper_names: a C++ program's own layer over the interface, named after
// its calls: owning handles whose destroy functions are the calls
// themselves, wrappers of the same names in a namespace of the program's,
// a tracing macro that takes a call's name, and a name undefined before
// use, as headers that guard against macros do. It is built with
// -pedantic-errors -Werror, as before it was ported.
//
//     wrapper_names FAMILY STYLE
//
// Prints "file: FILE" and "calls: N". Exit status 0 when a font was found,
// 1 when not, 2 on bad usage.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>

#undef FcFontMatch  // a guard some programs keep against a library's macros

namespace fonts {

int calls = 0;

// Every call the program makes is counted: the macro names the call.
#define FONTS_CALL(call) (++::fonts::calls, ::call)

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The program's own wrappers, of the interface's names.
Pattern FcPatternCreate() { return Pattern(FONTS_CALL(FcPatternCreate)()); }

Pattern FcFontMatch(FcPattern* request) {
    FcResult result = FcResultNoMatch;
    return Pattern(FONTS_CALL(FcFontMatch)(nullptr, request, &result));
}

}  // namespace fonts

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FAMILY STYLE\n", argv[0]);
        return 2;
    }
    // A pointer to a call, as a table of callbacks holds one.
    FcBool (*const addString)(FcPattern*, const char*, const FcChar8*) = &FcPatternAddString;
    fonts::Pattern request = fonts::FcPatternCreate();
    if (!request) return 2;
    addString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(argv[1]));
    addString(request.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(argv[2]));
    FONTS_CALL(FcConfigSubstitute)(nullptr, request.get(), FcMatchPattern);
    FONTS_CALL(FcDefaultSubstitute)(request.get());
    const fonts::Pattern match = fonts::FcFontMatch(request.get());
    FcChar8* file = nullptr;
    if (!match || FONTS_CALL(FcPatternGetString)(match.get(), FC_FILE, 0, &file) != FcResultMatch) return 1;
    std::printf("file: %s\ncalls: %d\n", reinterpret_cast<const char*>(file), fonts::calls);
    return 0;
}
