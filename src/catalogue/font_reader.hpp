// The catalogue's font reader: the one place that owns a FreeType instance
// and reads font files with it. Nothing outside it sees FreeType's types;
// the start-up and the command-line tool both read fonts through it, so the
// records the tool caches are the ones a start-up would have written.
#pragma once

#include "catalogue/font_record.hpp"

struct FT_LibraryRec_;

namespace quelldex::catalogue {

// Why a font file could not be read, for the tools that say so; the
// start-up leaves such a font out without a word.
struct FontReadFailure {
    enum class Cause {
        CannotOpen,        // code: errno
        NotRegularFile,    // a folder, FIFO, device or socket
        FreeType,          // code: FreeType's error (not a font, damaged, cut short)
        OutOfMemory,
        ChangedWhileRead,  // its status changed while FreeType read it
    };
    Cause cause = Cause::CannotOpen;
    int code = 0;
};

// One FreeType instance, on an allocator that counts its failures. FreeType
// takes some parts of a font as optional (the name table, one name's
// conversion) and opens the face without them when memory runs out there;
// such a face looks like a font without names, and cached it would serve the
// font nameless for good. The count tells the two apart. Its owner stops it:
// it has no destructor, so a reader in static storage is never torn down
// while a client's thread may still use the library at exit.
class FontReader {
public:
    // Starts FreeType; false when it could not be started, or a default
    // module could not be added, leaving nothing started. True at once when
    // already running.
    bool start() noexcept;
    void stop() noexcept;
    bool running() const noexcept { return library_ != nullptr; }

    // Fills `record` from face 0 of the font file at `path`. True when the
    // record was filled from the file; otherwise `record` is untouched and
    // `failure`, when given, says why. A name the face lacks keeps the text
    // `record` held. Needs a running reader (not running: a FreeType failure).
    bool buildFontRecord(FontRecord& record, const char* path, FontReadFailure* failure = nullptr) const noexcept;

private:
    FT_LibraryRec_* library_ = nullptr;
};

// FreeType allocations failed so far, in every reader: a call that leaves it
// unchanged met no shortage of memory.
unsigned long freeTypeAllocationFailures() noexcept;

// FreeType's words for one of its error codes (FontReadFailure::code), or
// null when it has none for it.
const char* describeFreeTypeError(int code) noexcept;

}  // namespace quelldex::catalogue
