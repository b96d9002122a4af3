// Writing into a pattern: what the library holds goes to the library's
// pattern, what it cannot hold to the pattern's extras.
#pragma once

#include <fontconfig/fontconfig.h>

namespace quelldex::porting {

// Whether the library holds `object` as an integer: "slant", "weight" and
// "spacing".
bool isLibraryInteger(const char* object) noexcept;

enum class AddOutcome {
    Stored,
    NotHeld,      // an object or a type that neither the library nor the extras hold
    OutOfMemory,  // the pattern is as it was
};

// Adds `value` to `object` of `p`: after its values when `append`, else
// before them (only a family list has more than one value; for any other
// object the value replaces the one held). Integers and doubles stand in
// for each other, as in the wider interface. A type outside FcType's
// enumerators (a C caller may store any int there) is NotHeld.
AddOutcome addValue(FcPattern* p, const char* object, const FcValue& value, bool append) noexcept;

// Gives `to` every value that `from` holds and `to` does not: the family
// list, slant, weight, spacing and pixel size (0 reads as unset, as in the
// library), and the point size, dpi, style text and character set. False
// when memory runs out.
bool fillUnset(FcPattern* to, const FcPattern* from) noexcept;

}  // namespace quelldex::porting
