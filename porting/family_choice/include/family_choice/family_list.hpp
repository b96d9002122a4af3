// Which family of a family list the library is asked for. The library's
// request holds one family, so a program's list ("Foo Sans,DejaVu Sans,
// sans-serif") is walked before asking: the first family of the list that
// a registered font has; when none has, the first generic name of the
// list, whose fallback the library chooses by its words; else the first.
// Asked through the public interface alone: the library must be started.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quelldex::family_choice {

// Whether a registered font's family is `family` itself, letter case aside
// as the library compares families, rather than only containing it (the
// library's list chooses by containing). Throws std::bad_alloc when memory
// runs out.
bool familyRegistered(const std::string& family);

// Why chooseFamily chose its family.
enum class Reason {
    Alone,         // the list holds one family, or none: asked as it is
    FirstOfList,   // the list's first family is registered
    Registered,    // a later family, the first that is registered
    Generic,       // none is registered: the first generic name
    NoneRegistered,  // none is registered, and none is generic: the first
};

struct FamilyChoice {
    std::optional<std::string> family;  // none for an empty list
    Reason reason = Reason::Alone;
};

// The family of `families` the library is asked for, as above. A list of
// one is asked as it is, without asking the library. Throws std::bad_alloc
// when memory runs out.
FamilyChoice chooseFamily(const std::vector<std::string>& families);

// The same rule with `registered` telling whether a font's family is the
// given one (the porting library asks its view of the served fonts).
FamilyChoice chooseFamily(const std::vector<std::string>& families,
                          const std::function<bool(const std::string&)>& registered);

}  // namespace quelldex::family_choice
