// FcPatternPrint: a pattern in words on standard output, for a program's
// debugging output (Xft prints its requests and matches this way when
// XFT_DEBUG asks). The form is for people; nothing reads it back.
#include "c_boundary.hpp"
#include "pattern.hpp"

#include "name_text/grammar.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace quelldex::porting;
using quelldex::name_text::formatNumber;

namespace {

std::string printed(const FcValue& v) {
    char buffer[64];
    switch (v.type) {
        case FcTypeString: return '"' + std::string(reinterpret_cast<const char*>(v.u.s)) + '"';
        case FcTypeInteger: return std::to_string(v.u.i);
        case FcTypeDouble: return formatNumber(v.u.d);
        case FcTypeBool: return v.u.b == FcTrue ? "True" : v.u.b == FcFalse ? "False" : "DontCare";
        case FcTypeMatrix:
            if (!v.u.m) return "[]";
            std::snprintf(buffer, sizeof buffer, "[%g %g; %g %g]", v.u.m->xx, v.u.m->xy, v.u.m->yx, v.u.m->yy);
            return buffer;
        case FcTypeCharSet:
            return "<" + std::to_string(FcCharSetCount(v.u.c)) + " code points>";
        case FcTypeFTFace:
            std::snprintf(buffer, sizeof buffer, "<face %p>", v.u.f);
            return buffer;
        case FcTypeLangSet: return "<languages>";
        case FcTypeVoid: break;
    }
    return "<void>";
}

}  // namespace

// "Pattern has N elts", then one line per object it holds (a program's own
// objects too): its name and its values in order. Prints "Null pattern" for null; prints nothing when memory runs
// out.
extern "C" void FcPatternPrint(const FcPattern* p) noexcept {
    atBoundary([p] {
        if (!p) {
            std::fputs("Null pattern\n", stdout);
            return;
        }
        const Pattern* pattern = patternOf(p);
        std::vector<std::string> lines;
        for (ObjectId object : pattern ? objectsOf(*pattern) : std::vector<ObjectId>()) {
            std::string line = "\t" + std::string(objectName(object)) + ":";
            FcValue v;
            for (int id = 0; getValue(*pattern, object, id, &v) == FcResultMatch; ++id) line += ' ' + printed(v);
            lines.push_back(line + '\n');
        }
        std::string text = "Pattern has " + std::to_string(lines.size()) + " elts\n";
        for (const std::string& line : lines) text += line;
        std::fputs(text.c_str(), stdout);
    });
}
