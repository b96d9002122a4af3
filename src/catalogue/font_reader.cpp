#include "catalogue/font_reader.hpp"

#include "font_file/freetype_reading.hpp"
#include "platform/file_status.hpp"
#include "platform/read_only_file.hpp"
#include "platform/shared_library.hpp"
#include "support/contract.hpp"
#include "support/memory_shortage.hpp"
#include "support/text.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quelldex::catalogue {

namespace {

// FreeType's calls, looked up once in the library QUELLDEX_FREETYPE_SONAME
// names (the build takes it from the FreeType it was configured with):
// FreeType is loaded when the first font must be read, not when a client
// starts.
struct FreeTypeCalls {
    decltype(&FT_New_Library) newLibrary;
    decltype(&FT_Add_Default_Modules) addDefaultModules;
    decltype(&FT_Set_Default_Properties) setDefaultProperties;
    decltype(&FT_Done_Library) doneLibrary;
    decltype(&FT_Open_Face) openFace;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Error_String) errorString;   // null before FreeType 2.10
};

FreeTypeCalls freeTypeCalls;
bool freeTypeLoaded = false;

// Sets `call` to the library's function of that name, of the type the
// header declares; false when the library has none.
template <typename Call> bool findCall(void* library, Call& call, const char* name) noexcept {
    call = reinterpret_cast<Call>(platform::sharedLibrarySymbol(library, name));
    return call != nullptr;
}

// The calls, FreeType loaded on the first use; null when it cannot be loaded
// or lacks one of them (tried again on the next use).
const FreeTypeCalls* freeType() noexcept {
    if (freeTypeLoaded) return &freeTypeCalls;
    void* const library = platform::loadSharedLibrary(QUELLDEX_FREETYPE_SONAME);
    if (!library) return nullptr;
    FreeTypeCalls calls{};
    const bool found = findCall(library, calls.newLibrary, "FT_New_Library") &&
                       findCall(library, calls.addDefaultModules, "FT_Add_Default_Modules") &&
                       findCall(library, calls.setDefaultProperties, "FT_Set_Default_Properties") &&
                       findCall(library, calls.doneLibrary, "FT_Done_Library") &&
                       findCall(library, calls.openFace, "FT_Open_Face") &&
                       findCall(library, calls.doneFace, "FT_Done_Face");
    if (!found) return nullptr;
    findCall(library, calls.errorString, "FT_Error_String");
    freeTypeCalls = calls;
    freeTypeLoaded = true;
    return &freeTypeCalls;
}

}  // namespace

bool FontReader::start() noexcept {
    if (library_) return true;
    const FreeTypeCalls* const calls = freeType();
    if (!calls) return false;
    // A start that memory cut short costs the fonts that had to be read.
    library_ = font_file::startFreeType(*calls);
    if (!library_) noteMemoryShortage();
    return library_ != nullptr;
}

void FontReader::stop() noexcept {
    if (library_) freeTypeCalls.doneLibrary(library_);
    library_ = nullptr;
}

unsigned long freeTypeAllocationFailures() noexcept { return font_file::allocationFailures(); }

const char* describeFreeTypeError(int code) noexcept {
    if (freeTypeLoaded && freeTypeCalls.errorString)
        if (const char* text = freeTypeCalls.errorString(code)) return text;

    switch (code) {
        case FT_Err_Unknown_File_Format: return "not a font file FreeType knows";
        case FT_Err_Cannot_Open_Resource: return "FreeType cannot open it";
        case FT_Err_Invalid_File_Format: return "damaged or unsupported font file";
        case FT_Err_Invalid_Stream_Read:
        case FT_Err_Invalid_Stream_Operation: return "the file is shorter than its tables say";
        default: return nullptr;
    }
}

namespace {

bool fail(FontReadFailure* failure, FontReadFailure::Cause cause, int code = 0) noexcept {
    if (cause == FontReadFailure::Cause::OutOfMemory) noteMemoryShortage();
    if (failure) *failure = {cause, code};
    return false;
}

}  // namespace

bool FontReader::buildFontRecord(FontRecord& record, const char* path, FontReadFailure* failure) const noexcept {
    using Cause = FontReadFailure::Cause;
    if (QUELLDEX_NEVER(!library_)) return fail(failure, Cause::FreeType, FT_Err_Invalid_Library_Handle);
    // The path is looked at once: the file is opened without blocking (a
    // FIFO would otherwise hang the start-up), its status read from the
    // open descriptor, and FreeType reads that same descriptor. It reads
    // with pread rather than through a mapping, so a file truncated or
    // rewritten meanwhile gives a read error, never a SIGBUS.
    const platform::ReadOnlyFile file(path);
    if (!file.isOpen()) return fail(failure, Cause::CannotOpen, file.openError());
    unsigned char status[platform::kStatusBlockSize];
    std::uint64_t size = 0;
    switch (file.status(status, &size)) {
        case platform::FileKind::Unreadable: return fail(failure, Cause::CannotOpen, errno);
        case platform::FileKind::Other: return fail(failure, Cause::NotRegularFile);
        case platform::FileKind::Regular: break;
    }
    // FreeType measures a stream in unsigned long, 32 bits on some hosts. A
    // font addresses its tables with 32-bit offsets, so a larger file is
    // offered as its first ULONG_MAX bytes rather than refused.
    const unsigned long streamSize = size > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(size);
    font_file::WindowedStream stream(file, streamSize, path);
    if (!stream.ready()) return fail(failure, Cause::OutOfMemory);
    const FT_Open_Args args = stream.openArgs();

    FT_Face face = nullptr;
    const unsigned long failuresBefore = freeTypeAllocationFailures();
    // FreeType tries each driver in turn, and one that ran short of memory
    // may leave the last one's answer, "unknown file format": the count says
    // what the error code does not.
    if (const FT_Error error = freeTypeCalls.openFace(library_, &args, 0, &face)) {
        const bool shortOfMemory =
            error == FT_Err_Out_Of_Memory || freeTypeAllocationFailures() != failuresBefore;
        return fail(failure, shortOfMemory ? Cause::OutOfMemory : Cause::FreeType, error);
    }
    // A face opened while memory ran short may lack names the file has; it
    // is left out rather than cached nameless, and read again next time.
    if (freeTypeAllocationFailures() != failuresBefore) {
        freeTypeCalls.doneFace(face);
        return fail(failure, Cause::OutOfMemory);
    }
    // A file changed while FreeType read it may have given names of
    // neither version: it is left out now and read again next time.
    unsigned char after[platform::kStatusBlockSize];
    if (file.status(after) != platform::FileKind::Regular || std::memcmp(after, status, sizeof status) != 0) {
        freeTypeCalls.doneFace(face);
        return fail(failure, Cause::ChangedWhileRead);
    }

    copyIntoField(record.path, kPathFieldSize, path);
    std::memcpy(record.status, status, sizeof status);
    if (face->family_name) copyIntoField(record.family, kNameFieldSize, face->family_name);
    if (face->style_name) copyIntoField(record.style, kNameFieldSize, face->style_name);
    freeTypeCalls.doneFace(face);
    return true;
}

}  // namespace quelldex::catalogue
