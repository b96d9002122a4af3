// The objects a pattern holds values of, by name: the interface's own, each
// with the type of its values, and any other a program names (a stack's
// own, such as Xft's "render"). A pattern keeps an object's number, not its
// name; the numbers of the interface's objects are fixed, and the first of
// them are the objects a served font answers from its facts.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <optional>

namespace quelldex::porting {

using ObjectId = std::uint16_t;

// The interface's objects that a served font answers, one bit each of a
// FactMask, in this order (served_fonts.hpp reads them).
namespace object {
inline constexpr ObjectId kFamily = 0, kStyle = 1, kFullName = 2, kPostscriptName = 3, kFontFormat = 4,
                          kFile = 5, kIndex = 6, kWeight = 7, kSlant = 8, kWidth = 9, kSpacing = 10,
                          kCharSet = 11, kLang = 12, kOutline = 13, kScalable = 14, kFontVersion = 15,
                          kColor = 16, kSymbol = 17, kVariable = 18;
inline constexpr ObjectId kFactCount = 19;
// Others the porting library reads or writes itself.
inline constexpr ObjectId kSize = 19, kPixelSize = 20, kDpi = 21, kScale = 22, kMatrix = 23, kFtFace = 24,
                          kAntialias = 25, kHinting = 26, kHintStyle = 27;
}  // namespace object

using FactMask = std::uint32_t;
inline constexpr FactMask kAllFacts = (FactMask{1} << object::kFactCount) - 1;
inline constexpr FactMask factBit(ObjectId id) { return id < object::kFactCount ? FactMask{1} << id : 0; }

// The number of the object `name`; nullopt for null and for a name that is
// none of the interface's and that no pattern was given yet.
std::optional<ObjectId> findObject(const char* name) noexcept;

// The number of the object `name`, made for a name seen first (a copy of
// the name is kept for the rest of the process). Nullopt for null, when
// memory runs out, and when 60000 names of programs' own were made.
std::optional<ObjectId> internObject(const char* name) noexcept;

// The object's name; the text lives as long as the process.
const char* objectName(ObjectId id) noexcept;

// The type of the values the interface gives the object: FcTypeVoid for a
// program's own object, whose values may be of any type. An integer object
// also takes doubles, and a double object integers, as in the interface.
FcType declaredType(ObjectId id) noexcept;

}  // namespace quelldex::porting
