// The library as a client sees it: started for the life of this object,
// through the public interface, on the profile the tool was pointed at.
#pragma once

#include "client_library.hpp"
#include "output/tool_error.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace quelldex::tool {

class LibrarySession {
public:
    // A library that cannot start is named by its path: it need not be the
    // installed one (LD_LIBRARY_PATH may put another first).
    LibrarySession() {
        if (!FcInit())
            throw ToolError(kNothingFound, "the library " + describeClientLibrary() +
                                               " could not start: FreeType could not start, or memory ran out");
    }
    ~LibrarySession() { FcFini(); }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;
};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
using FontSetPointer = std::unique_ptr<FcFontSet, FontSetDeleter>;

struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};
using ObjectSetPointer = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// A text a pattern answers, as a client reads it; empty when it has none.
inline std::string textOf(const FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return "";
    return reinterpret_cast<const char*>(value);
}

// A new empty pattern; throws ToolError when memory runs out.
inline PatternPointer newPattern() {
    PatternPointer pattern(FcPatternCreate());
    if (!pattern) throw ToolError(kNothingFound, "out of memory");
    return pattern;
}

}  // namespace quelldex::tool
