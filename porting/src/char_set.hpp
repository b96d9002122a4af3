// Character sets: the sets of code points a program builds itself (the
// text it must show) and hands to a request. Reference counted, as in the
// wider interface, where FcCharSetCopy only counts another reference.
#pragma once

#include <fontconfig/fontconfig.h>

namespace quelldex::porting {

// Another reference to `set`, and dropping one (the last frees it). Null
// is ignored by both.
void retainCharSet(const FcCharSet* set) noexcept;
void releaseCharSet(const FcCharSet* set) noexcept;

}  // namespace quelldex::porting
