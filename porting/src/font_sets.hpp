// Font sets as the library lays them out, so that the library's
// FcFontSetDestroy frees them: the set and its `fonts` array from the C
// runtime's heap, each pattern destroyed with it.
#pragma once

#include <fontconfig/fontconfig.h>

namespace quelldex::porting {

// Appends `font`, doubling the array (from 32 slots) when it is full. False when
// memory runs out: the set is as it was and does not own `font`.
bool appendFont(FcFontSet* set, FcPattern* font) noexcept;

}  // namespace quelldex::porting
