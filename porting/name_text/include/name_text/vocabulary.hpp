// The words of the interface's text form: its objects with the type of
// their values, and its named constants ("bold" is weight 200). Plain C++,
// shared by the porting library and the quelldex tool: the one table of the
// interface's objects and their types (check-client's findings take theirs
// from it, and a test holds it to the library's own names).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quelldex::name_text {

// The type of an object's values in the interface (FTFace: a FreeType face
// a program hands over, which no text can write).
enum class ValueType { Text, Integer, Double, Bool, Matrix, CharSet, LangSet, FTFace };

// Whether `a` and `b` are the same but for the case of ASCII letters, as
// the text form compares names.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The type of an object the interface names; nullopt for any other name.
std::optional<ValueType> objectType(std::string_view object);

// A named constant: "bold" is weight 200. Letter case is ignored; where a
// name stands for two objects ("normal": weight and width), `object`
// chooses, and without it the first listed wins.
struct NamedConstant {
    const char* name;
    const char* object;
    int value;
};
const NamedConstant* findConstant(std::string_view name, std::string_view object = {});

// The names of every named constant and every object, as the interface
// lists them: what a text may say, for a caller that suggests a name.
std::vector<std::string_view> constantNames();
std::vector<std::string_view> objectNames();

}  // namespace quelldex::name_text
