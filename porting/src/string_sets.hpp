// String sets (FcStrSet) and the lists that walk them (FcStrList): the
// language-set calls and FcConfigGetFontDirs hand out their texts this way.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

namespace quelldex::porting {

// A new set holding `texts`, each once, in order: what FcStrSetCreate and
// FcStrSetAdd would make of them. Throws std::bad_alloc.
FcStrSet* stringSetOf(const std::vector<std::string>& texts);

}  // namespace quelldex::porting
