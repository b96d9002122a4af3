#include "check_client/object_answers.hpp"

namespace quelldex::tool {

namespace {

// The value types of the interface, as the typed calls that set and read
// them: {adds, reads}. Character sets, language sets and matrices are read
// with calls outside the library's (named); FcPatternGet reads them all.
struct Type {
    unsigned adds, reads;
    const char* otherRead = nullptr;
};
constexpr Type kString = {kAddString, kGetString};
constexpr Type kInteger = {kAddInteger, kGetInteger};
constexpr Type kDouble = {kAddDouble, kGetDouble};
constexpr Type kBool = {kAddBool, kGetBool};
constexpr Type kCharacters = {0, 0, "FcPatternGetCharSet"};
constexpr Type kLanguages = {kAddString, 0, "FcPatternGetLangSet"};  // a text sets one too
constexpr Type kMatrix = {0, 0, "FcPatternGetMatrix"};
constexpr Type kFace = {0, 0, "FcPatternGetFTFace"};

constexpr Consequence kNothing = {};
constexpr Consequence note(const char* effect) { return {Rank::Note, effect}; }

constexpr const char* kSkipsFonts =
    "a program that skips fonts without it finds none, or ends its loop on the last font: the wrong file every time";

// A row: the object, its type, the calls the library stores and answers it
// with, then what a program gets from a read and from an add it refuses.
constexpr ObjectAnswer row(const char* name, Type type, unsigned stored, unsigned answered, Consequence read = {},
                           Consequence add = {}) {
    return {name, type.adds, type.reads, type.otherRead, stored, answered, read, add};
}

constexpr ObjectAnswer kAnswers[] = {
    // Answered by the library.
    row("family", kString, kAddString, kGetString, note("the program learns no family")),
    row("file", kString, 0, kGetString, {Rank::FindsNoFont, "the program gets no file to open"}),
    row("slant", kInteger, kAddInteger, kGetInteger),
    row("weight", kInteger, kAddInteger, kGetInteger),
    row("spacing", kInteger, kAddInteger, kGetInteger),
    row("pixelsize", kDouble, kAddDouble, kGetDouble),
    row("index", kInteger, 0, kGetInteger),
    row("hintstyle", kInteger, 0, kGetInteger),
    row("hinting", kBool, 0, kGetBool),
    row("antialias", kBool, 0, kGetBool | kGet),
    // Never answered; first those that change which font a program finds.
    row("style", kString, 0, 0, {Rank::OtherFace, "faces collapse into families, and bold or italic become unknown"},
        {Rank::OtherFace, "a face asked for by its style name is not asked for: ask with \"weight\" and \"slant\""}),
    row("fullname", kString, 0, 0, {Rank::OtherFace, "faces cannot be told apart by their full names"},
        {Rank::OtherFace, "a face asked for by its full name is not asked for"}),
    row("postscriptname", kString, 0, 0, {Rank::FindsNoFont, "a program that looks fonts up by it finds none"},
        {Rank::FindsNoFont, "a program that gives up on a failed add finds no font"}),
    row("scalable", kBool, 0, 0, {Rank::FindsNoFont, kSkipsFonts}),
    row("outline", kBool, 0, 0, {Rank::FindsNoFont, kSkipsFonts}),
    row("charset", kCharacters, 0, 0,
        {Rank::FindsNoFont, "a program that checks a font's characters before it uses it finds none that covers them"}),
    row("width", kInteger, 0, 0, kNothing, {Rank::OtherFace, "a condensed or expanded face is not asked for"}),
    row("size", kDouble, 0, 0, note("the program reports no point size"),
        note("only \"pixelsize\" is kept, and it plays no part in the choice")),
    row("fontformat", kString, 0, 0, note("a program that keeps only some formats finds no font")),
    row("lang", kLanguages, 0, 0, note("no font says which languages it covers")),
    row("foundry", kString, 0, 0),
    row("color", kBool, 0, 0, note("color fonts cannot be told from others")),
    row("variable", kBool, 0, 0, note("variable fonts cannot be told from others")),
    row("rgba", kInteger, 0, 0, note("the program gets no subpixel order")),
    row("capability", kString, 0, 0),
    row("namelang", kString, 0, 0),
    row("familylang", kString, 0, 0),
    row("stylelang", kString, 0, 0),
    row("fullnamelang", kString, 0, 0),
    row("fontversion", kInteger, 0, 0),
    row("fontfeatures", kString, 0, 0),
    row("dpi", kDouble, 0, 0),
    row("scale", kDouble, 0, 0),
    row("aspect", kDouble, 0, 0),
    row("lcdfilter", kInteger, 0, 0),
    row("autohint", kBool, 0, 0),
    row("embolden", kBool, 0, 0),
    row("verticallayout", kBool, 0, 0),
    row("globaladvance", kBool, 0, 0),
    row("embeddedbitmap", kBool, 0, 0),
    row("minspace", kBool, 0, 0),
    row("decorative", kBool, 0, 0),
    row("fonthashint", kBool, 0, 0),
    row("matrix", kMatrix, 0, 0),
    row("ftface", kFace, 0, 0),  // a program without one opens the font's file itself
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

std::span<const ObjectAnswer> objectAnswers() { return kAnswers; }

const ObjectAnswer* objectAnswer(std::string_view name) {
    for (const ObjectAnswer& answer : kAnswers)
        if (name == answer.name) return &answer;
    return nullptr;
}

}  // namespace quelldex::tool
