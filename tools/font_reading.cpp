#include "font_reading.hpp"

#include "tool_error.hpp"

#include "catalogue/free_type.hpp"
#include "catalogue/register_font.hpp"
#include "support/text.hpp"

#include <cstring>

namespace quelldex::tool {

namespace {

using Cause = catalogue::FontReadFailure::Cause;

// FreeType's own text for an error when the build carries it, else the
// common cases in words.
std::string describeFreeTypeError(int error) {
    if (const char* text = FT_Error_String(error)) return text;
    switch (error) {
        case FT_Err_Unknown_File_Format: return "not a font file FreeType knows";
        case FT_Err_Cannot_Open_Resource: return "FreeType cannot open it";
        case FT_Err_Invalid_File_Format: return "damaged or unsupported font file";
        case FT_Err_Invalid_Stream_Read:
        case FT_Err_Invalid_Stream_Operation: return "the file is shorter than its tables say";
        default: return "FreeType error " + std::to_string(error);
    }
}

std::string describe(const catalogue::FontReadFailure& failure) {
    switch (failure.cause) {
        case Cause::CannotOpen: return std::strerror(failure.code);
        case Cause::NotRegularFile: return "not a regular file";
        case Cause::FreeType: return describeFreeTypeError(failure.code);
        case Cause::OutOfMemory: return "out of memory";
        case Cause::ChangedWhileRead: return "the file changed while it was read";
    }
    return "unreadable";
}

// The library's FreeType instance, started once for the tool's life.
class FreeType {
public:
    FreeType() { error_ = catalogue::startFreeType(&library_); }
    ~FreeType() {
        if (!error_) catalogue::stopFreeType(library_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    FT_Library library() const { return error_ ? nullptr : library_; }

private:
    FT_Library library_ = nullptr;
    FT_Error error_ = 0;
};

}  // namespace

FontRead readFont(const std::string& path) {
    static FreeType freeType;
    if (!freeType.library()) throw ToolError(kNothingFound, "FreeType could not be started");
    FontRead read;
    std::memset(&read.record, 0, sizeof read.record);
    catalogue::FontReadFailure failure;
    read.usable = catalogue::buildFontRecord(freeType.library(), read.record, path.c_str(), &failure);
    if (!read.usable) read.reason = describe(failure);
    return read;
}

std::string faceOf(const catalogue::FontRecord& record) {
    catalogue::FontRecord names = record;
    catalogue::terminateFields(names);
    upperCaseInPlace(names.family);
    upperCaseInPlace(names.style);
    return std::string(names.family) + '\0' + names.style;
}

}  // namespace quelldex::tool
