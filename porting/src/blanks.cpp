// Blanks: the code points a font may draw as nothing. The wider interface
// keeps the calls for older programs and reads no blanks any more; here a
// set of blanks is a character set of its own, and no configuration holds
// one.
#include <fontconfig/fontconfig.h>

namespace {

FcCharSet* own(FcBlanks* b) { return reinterpret_cast<FcCharSet*>(b); }

}  // namespace

extern "C" FcBlanks* FcBlanksCreate(void) noexcept { return reinterpret_cast<FcBlanks*>(FcCharSetCreate()); }

extern "C" void FcBlanksDestroy(FcBlanks* b) noexcept { FcCharSetDestroy(own(b)); }

extern "C" FcBool FcBlanksAdd(FcBlanks* b, FcChar32 ucs4) noexcept { return FcCharSetAddChar(own(b), ucs4); }

extern "C" FcBool FcBlanksIsMember(FcBlanks* b, FcChar32 ucs4) noexcept { return FcCharSetHasChar(own(b), ucs4); }

// No configuration file declares blanks: null, as for a configuration
// without them.
extern "C" FcBlanks* FcConfigGetBlanks(FcConfig*) noexcept { return nullptr; }
