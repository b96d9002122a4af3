// The library as a client sees it: started for the life of this object,
// through the public interface, on the profile the tool was pointed at.
#pragma once

#include "tool_error.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quelldex::tool {

class LibrarySession {
public:
    LibrarySession() {
        if (!FcInit()) throw ToolError(kNothingFound, "the library could not start FreeType");
    }
    ~LibrarySession() { FcFini(); }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;
};

struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternDeleter>;

// A new empty pattern; throws ToolError when memory runs out.
inline PatternPointer newPattern() {
    PatternPointer pattern(FcPatternCreate());
    if (!pattern) throw ToolError(kNothingFound, "out of memory");
    return pattern;
}

}  // namespace quelldex::tool
