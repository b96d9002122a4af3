#include "check_client/object_answers.hpp"

#include "name_text/vocabulary.hpp"

#include <vector>

namespace quelldex::tool {

namespace {

// A row of the table below: an object check-client reports on, the calls
// the library stores and answers it with, then what a program gets from a
// read and from an add it refuses. Its type, and so the calls that set and
// read it, is the text form's (name_text/vocabulary.hpp), the one table of
// the interface's objects and their types.
struct Row {
    const char* name;
    unsigned stored, answered;
    Consequence read = {}, add = {};
};

constexpr Consequence kNothing = {};
constexpr Consequence note(const char* effect) { return {Rank::Note, effect}; }

constexpr const char* kSkipsFonts =
    "a program that skips fonts without it finds none, or ends its loop on the last font: the wrong file every time";

constexpr Row kRows[] = {
    // Answered by the library.
    {"family", kAddString, kGetString, note("the program learns no family")},
    {"file", 0, kGetString, {Rank::FindsNoFont, "the program gets no file to open"}},
    {"slant", kAddInteger, kGetInteger},
    {"weight", kAddInteger, kGetInteger},
    {"spacing", kAddInteger, kGetInteger},
    {"pixelsize", kAddDouble, kGetDouble},
    {"index", 0, kGetInteger},
    {"hintstyle", 0, kGetInteger},
    {"hinting", 0, kGetBool},
    {"antialias", 0, kGetBool | kGet},
    // Never answered; first those that change which font a program finds.
    {"style", 0, 0, {Rank::OtherFace, "faces collapse into families, and bold or italic become unknown"},
        {Rank::OtherFace, "a face asked for by its style name is not asked for: ask with \"weight\" and \"slant\""}},
    {"fullname", 0, 0, {Rank::OtherFace, "faces cannot be told apart by their full names"},
        {Rank::OtherFace, "a face asked for by its full name is not asked for"}},
    {"postscriptname", 0, 0, {Rank::FindsNoFont, "a program that looks fonts up by it finds none"},
        {Rank::FindsNoFont, "a program that gives up on a failed add finds no font"}},
    {"scalable", 0, 0, {Rank::FindsNoFont, kSkipsFonts}},
    {"outline", 0, 0, {Rank::FindsNoFont, kSkipsFonts}},
    {"charset", 0, 0,
        {Rank::FindsNoFont, "a program that checks a font's characters before it uses it finds none that covers them"}},
    {"width", 0, 0, kNothing, {Rank::OtherFace, "a condensed or expanded face is not asked for"}},
    {"size", 0, 0, note("the program reports no point size"),
        note("only \"pixelsize\" is kept, and it plays no part in the choice")},
    {"fontformat", 0, 0, note("a program that keeps only some formats finds no font")},
    {"lang", 0, 0, note("no font says which languages it covers")},
    {"foundry", 0, 0},
    {"color", 0, 0, note("color fonts cannot be told from others")},
    {"variable", 0, 0, note("variable fonts cannot be told from others")},
    {"rgba", 0, 0, note("the program gets no subpixel order")},
    {"capability", 0, 0},
    {"namelang", 0, 0},
    {"familylang", 0, 0},
    {"stylelang", 0, 0},
    {"fullnamelang", 0, 0},
    {"fontversion", 0, 0},
    {"fontfeatures", 0, 0},
    {"dpi", 0, 0},
    {"scale", 0, 0},
    {"aspect", 0, 0},
    {"lcdfilter", 0, 0},
    {"autohint", 0, 0},
    {"embolden", 0, 0},
    {"verticallayout", 0, 0},
    {"globaladvance", 0, 0},
    {"embeddedbitmap", 0, 0},
    {"minspace", 0, 0},
    {"decorative", 0, 0},
    {"fonthashint", 0, 0},
    {"matrix", 0, 0},
    {"ftface", 0, 0},  // a program without one opens the font's file itself
};

}  // namespace

const char* callName(Call call) {
    switch (call) {
        case kAddInteger: return "FcPatternAddInteger";
        case kAddDouble: return "FcPatternAddDouble";
        case kAddString: return "FcPatternAddString";
        case kAddBool: return "FcPatternAddBool";
        case kGet: return "FcPatternGet";
        case kGetInteger: return "FcPatternGetInteger";
        case kGetDouble: return "FcPatternGetDouble";
        case kGetString: return "FcPatternGetString";
        case kGetBool: return "FcPatternGetBool";
    }
    return "";
}

const char* rankText(Rank rank) {
    switch (rank) {
        case Rank::FindsNoFont: return "finds no font";
        case Rank::OtherFace: return "may pick another face";
        case Rank::Note: return "note";
    }
    return "";
}

std::span<const ObjectAnswer> objectAnswers() {
    static const std::vector<ObjectAnswer> answers = [] {
        std::vector<ObjectAnswer> made;
        for (const Row& row : kRows) {
            // The value types as the typed calls that set and read them:
            // character sets, language sets, matrices and faces are read
            // with calls outside the library's (named); a text sets a
            // language set too; FcPatternGet reads them all.
            ObjectAnswer answer{row.name, 0, 0, nullptr, row.stored, row.answered, row.read, row.add};
            using name_text::ValueType;
            switch (name_text::objectType(row.name).value_or(ValueType::Text)) {
                case ValueType::Text: answer.adds = kAddString, answer.reads = kGetString; break;
                case ValueType::Integer: answer.adds = kAddInteger, answer.reads = kGetInteger; break;
                case ValueType::Double: answer.adds = kAddDouble, answer.reads = kGetDouble; break;
                case ValueType::Bool: answer.adds = kAddBool, answer.reads = kGetBool; break;
                case ValueType::CharSet: answer.otherRead = "FcPatternGetCharSet"; break;
                case ValueType::LangSet: answer.adds = kAddString, answer.otherRead = "FcPatternGetLangSet"; break;
                case ValueType::Matrix: answer.otherRead = "FcPatternGetMatrix"; break;
                case ValueType::FTFace: answer.otherRead = "FcPatternGetFTFace"; break;
            }
            made.push_back(answer);
        }
        return made;
    }();
    return answers;
}

const ObjectAnswer* objectAnswer(std::string_view name) {
    for (const ObjectAnswer& answer : objectAnswers())
        if (name == answer.name) return &answer;
    return nullptr;
}

}  // namespace quelldex::tool
