// The porting library's patterns and sets as this room holds them: owned,
// and read into JSON values. Every file of the room includes the porting
// library's drop-in header through this one, so that its calls of the
// interface are the porting library's.
#pragma once

#include <fontconfig/fontconfig.h>

#ifndef QUELLDEX_PORTING_FONTCONFIG_H
#error "tools/ported must be built with the porting library's <fontconfig/fontconfig.h> (link quelldex_porting)"
#endif

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace quelldex::tool {

struct PortedPatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PortedPattern = std::unique_ptr<FcPattern, PortedPatternDeleter>;

struct PortedSetDeleter {
    void operator()(FcFontSet* set) const noexcept { FcFontSetDestroy(set); }
};
using PortedSet = std::unique_ptr<FcFontSet, PortedSetDeleter>;

struct PortedObjectsDeleter {
    void operator()(FcObjectSet* set) const noexcept { FcObjectSetDestroy(set); }
};
using PortedObjects = std::unique_ptr<FcObjectSet, PortedObjectsDeleter>;

// `made`, owned; throws ToolError (out of memory) for null.
PortedPattern owned(FcPattern* made);
PortedSet owned(FcFontSet* made);
PortedObjects owned(FcObjectSet* made);

// FcNameParse of `text`. Throws ToolError when memory runs out.
PortedPattern parsedText(const std::string& text);

// The values `pattern` holds of `object` as AnswerProperty says; null when
// it holds none that a text, number, bool, matrix or set can show (a
// FreeType face). Throws ToolError when memory runs out.
nlohmann::ordered_json valuesOf(const FcPattern* pattern, const char* object);

// The first text `pattern` holds of `object`; empty for none.
std::string firstText(const FcPattern* pattern, const char* object);

}  // namespace quelldex::tool
