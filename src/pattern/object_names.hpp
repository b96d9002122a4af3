// The object names the library answers. Each is compared whole and
// case-sensitively with the name the client passes; every other name is
// refused by the add and get operations.
#pragma once

#include <cstring>

namespace quelldex::pattern {

enum class Object { Family, File, Slant, Weight, PixelSize, Spacing, Index, HintStyle, Hinting, Antialias, Other };

inline Object identifyObject(const char* name) noexcept {
    struct Entry {
        const char* name;
        Object object;
    };
    static constexpr Entry kKnown[] = {
        {FC_FAMILY, Object::Family},        {FC_FILE, Object::File},
        {FC_SLANT, Object::Slant},          {FC_WEIGHT, Object::Weight},
        {FC_PIXEL_SIZE, Object::PixelSize}, {FC_SPACING, Object::Spacing},
        {FC_INDEX, Object::Index},          {FC_HINT_STYLE, Object::HintStyle},
        {FC_HINTING, Object::Hinting},      {FC_ANTIALIAS, Object::Antialias},
    };
    if (!name) return Object::Other;
    for (const Entry& known : kKnown)
        if (std::strcmp(name, known.name) == 0) return known.object;
    return Object::Other;
}

}  // namespace quelldex::pattern
