// Matching: the one catalogue font that FcFontMatch answers a request with.
#pragma once

#include <fontconfig/fontconfig.h>

namespace quelldex::pattern {

// A new answer pattern naming the chosen font, or null when no font serves
// the request (or memory runs out); *result, when given, says which.
FcPattern* matchFont(const FcPattern* request, FcResult* result) noexcept;

}  // namespace quelldex::pattern
