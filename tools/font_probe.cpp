#include "font_probe.hpp"

#include "catalogue/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace quelldex::tool {

namespace {

// FreeType's own text for an error when the build carries it, else the
// common cases in words.
std::string describeFreeTypeError(FT_Error error) {
    if (const char* text = FT_Error_String(error)) return text;
    switch (error) {
        case FT_Err_Unknown_File_Format: return "not a font file FreeType knows";
        case FT_Err_Cannot_Open_Resource: return "FreeType cannot open it";
        case FT_Err_Invalid_File_Format: return "damaged or unsupported font file";
        default: return "FreeType error " + std::to_string(error);
    }
}

class FreeType {
public:
    FreeType() { error_ = FT_Init_FreeType(&library_); }
    ~FreeType() {
        if (!error_) FT_Done_FreeType(library_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    FT_Library library() const { return error_ ? nullptr : library_; }

private:
    FT_Library library_ = nullptr;
    FT_Error error_ = 0;
};

}  // namespace

ProbeResult probeFont(const std::string& path) {
    ProbeResult result;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    // The library never hands anything but a regular file to FreeType
    // (opening a FIFO would block), so neither does the tool.
    if (!S_ISREG(status.st_mode)) {
        result.reason = "not a regular file";
        return result;
    }
    static FreeType freeType;
    if (!freeType.library()) {
        result.reason = "FreeType could not be started";
        return result;
    }
    // Opened as the library opens it, so that what it can serve registers.
    catalogue::FontFace font;
    if (const FT_Error error = font.open(freeType.library(), path.c_str())) {
        result.reason = describeFreeTypeError(error);
        return result;
    }
    if (font.face()->family_name) result.family = font.face()->family_name;
    if (font.face()->style_name) result.style = font.face()->style_name;
    result.usable = true;
    return result;
}

}  // namespace quelldex::tool
