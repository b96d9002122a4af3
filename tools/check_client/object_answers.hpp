// The interface's object names, and what the library answers for each: the
// one place where check-client keeps what a program gets when it sets or
// reads an object, so that a test can check every row against the library
// itself.
#pragma once

#include <span>
#include <string_view>

namespace quelldex::tool {

// The library's calls that set and read an object of a pattern, as bits.
enum Call : unsigned {
    kAddInteger = 1u << 0,
    kAddDouble = 1u << 1,
    kAddString = 1u << 2,
    kAddBool = 1u << 3,  // FcTrue for every object, and stores nothing
    kGet = 1u << 4,      // FcPatternGet, which reads an object of any type
    kGetInteger = 1u << 5,
    kGetDouble = 1u << 6,
    kGetString = 1u << 7,
    kGetBool = 1u << 8,
};
inline constexpr Call kAccessCalls[] = {kAddInteger, kAddDouble, kAddString, kAddBool, kGet,
                                        kGetInteger, kGetDouble, kGetString, kGetBool};
inline constexpr unsigned kAddCalls = kAddInteger | kAddDouble | kAddString | kAddBool;

// "FcPatternAddInteger", ...
const char* callName(Call call);

// How much a finding weighs for a porter, most first.
enum class Rank { FindsNoFont, OtherFace, Note };
// "finds no font", "may pick another face", "note".
const char* rankText(Rank rank);

// What follows for a program from the library's answer. `effect` completes
// "..., so " (null: nothing to add to the answer itself).
struct Consequence {
    Rank rank = Rank::Note;
    const char* effect = nullptr;
};

struct ObjectAnswer {
    const char* name;
    unsigned adds;      // the typed add calls, of the ones above, that the interface sets it with
    unsigned reads;     // the typed read calls (FcPatternGet reads every object besides)
    const char* otherRead;  // the typed read call outside the library's, or null
    unsigned stored;    // the add calls the library answers FcTrue for it (kAddBool aside)
    unsigned answered;  // the read calls the library answers it for, on the answer of a match
    Consequence read;   // for a program that reads it and is answered NoMatch
    Consequence add;    // for a program that sets it and is answered FcFalse; no effect: a
                        // refused add is not worth a finding (the name is one programs read)
};

// Every object name the interface documents, the ones the library answers
// first.
std::span<const ObjectAnswer> objectAnswers();

// The row of `name`, or null.
const ObjectAnswer* objectAnswer(std::string_view name);

}  // namespace quelldex::tool
