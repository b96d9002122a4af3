// FreeType's calls for startFreeType() in a program part that links
// FreeType (the porting library's facts and the tool), rather than loading
// it as the library does.
#pragma once

#include "font_file/freetype_reading.hpp"

namespace quelldex::font_file {

struct LinkedFreeType {
    decltype(&FT_New_Library) newLibrary = FT_New_Library;
    decltype(&FT_Add_Default_Modules) addDefaultModules = FT_Add_Default_Modules;
    decltype(&FT_Set_Default_Properties) setDefaultProperties = FT_Set_Default_Properties;
    decltype(&FT_Done_Library) doneLibrary = FT_Done_Library;
};

}  // namespace quelldex::font_file
