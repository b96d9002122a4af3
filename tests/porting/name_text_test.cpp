// The text form (porting/name_text/), alone: what a text reads as, what it
// prints as, what a request holds of it.
#include "name_text/grammar.hpp"
#include "name_text/request.hpp"
#include "name_text/style_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelldex::name_text {
namespace {

// "weight=200 (bold)": the object, its values (an invalid one marked "!",
// an unknown object "?"), and the bare word it was written as.
std::string describe(const NameProperty& property) {
    std::string out = (property.known ? "" : "?") + property.object + "=";
    for (std::size_t i = 0; i < property.values.size(); ++i) {
        const NameValue& v = property.values[i];
        if (i) out += ",";
        // Checked before the type, since an invalid value has no number worth printing: "matrix=1
        // 2" shows as "matrix=!1 2", with the text as it was given.
        if (!v.valid) {
            out += "!" + v.text;
        } else if (v.type == ValueType::Matrix) {
            // The numbers are joined by spaces, because a comma already separates the values of a
            // property: ".1" in the text shows as "0.1".
            for (std::size_t k = 0; k < v.matrix.size(); ++k) out += (k ? " " : "") + formatNumber(v.matrix[k]);
        } else if (v.type == ValueType::Integer || v.type == ValueType::Double || v.type == ValueType::Bool) {
            // Constants show as the number they stand for, so ":weight=80.5,light" gives
            // "weight=80.5,50", and a Bool shows as 0 or 1.
            out += formatNumber(v.number);
        } else {
            out += v.text;
        }
    }
    // Tells ":bold", described as "weight=200 (bold)", from ":weight=bold", described as
    // "weight=200".
    if (!property.bare.empty()) out += " (" + property.bare + ")";
    return out;
}

struct ParseCase {
    const char* text;
    std::vector<std::string> families;
    std::vector<double> sizes;
    std::vector<std::string> properties;  // describe()d
    // Last and with a default, so that only the cases with a faulty size need to spell it out.
    std::vector<std::string> badSizes = {};
};

TEST(NameTextParse, ReadsEachPartOfTheForm) {
    // "-" starts the sizes, ":" starts a property, "," separates entries and a backslash takes the
    // next character as it is. Empty entries are dropped, as in " Sans , ,Serif ". A constant
    // counts only for its own object, so "weight=italic" is invalid, and "normal" is weight 80
    // when bare but 100 after "width=". A faulty size or value does not end the reading:
    // "Times-abc,11" still gives 11.
    const ParseCase cases[] = {
        {"", {}, {}, {}},
        {"Times-12", {"Times"}, {12}, {}},
        {"Times-12:bold", {"Times"}, {12}, {"weight=200 (bold)"}},
        {"Courier:Italic", {"Courier"}, {}, {"slant=100 (Italic)"}},
        {"DejaVu Sans Mono,monospace-10.5,12", {"DejaVu Sans Mono", "monospace"}, {10.5, 12}, {}},
        {" Sans , ,Serif ", {"Sans", "Serif"}, {}, {}},
        {"Foo\\-Bar\\:Baz\\,Qux\\\\", {"Foo-Bar:Baz,Qux\\"}, {}, {}},
        {"AT\\&T-10", {"AT&T"}, {10}, {}},
        {":weight=bold:slant=italic", {}, {}, {"weight=200", "slant=100"}},
        {":weight=80.5,light", {}, {}, {"weight=80.5,50"}},
        {":light:REGULAR:medium:SemiBold:black:slant=oblique:spacing=proportional", {}, {},
         {"weight=50 (light)", "weight=80 (REGULAR)", "weight=100 (medium)", "weight=180 (SemiBold)",
          "weight=210 (black)", "slant=110", "spacing=0"}},
        {":weight=italic:weight=abc:weight=1e300", {}, {}, {"weight=!italic", "weight=!abc", "weight=!1e300"}},
        {":normal:width=normal:spacing=mono:rgba=rgb", {}, {},
         {"weight=80 (normal)", "width=100", "spacing=100", "rgba=1"}},
        {":style=Bold Italic:size=+9,14", {}, {}, {"style=Bold Italic", "size=9,14"}},
        {":style=a\\:b\\=c\\,d", {}, {}, {"style=a:b=c,d"}},
        {":antialias=off:hinting:hinting=yes:embolden=maybe", {}, {},
         {"antialias=0", "hinting=1 (hinting)", "hinting=1", "embolden=!maybe"}},
        {":matrix=1 .1 0 1:matrix=1 2", {}, {}, {"matrix=1 0.1 0 1", "matrix=!1 2"}},
        {":foo=bar:frobnicate::family", {}, {}, {"?foo=bar", "?frobnicate= (frobnicate)", "family= (family)"}},
        {"Times-abc,11", {"Times"}, {11}, {}, {"abc"}},
        {"-12", {}, {12}, {}},
        {"Sans:lang=de|en:charset=20-7e", {"Sans"}, {}, {"lang=de|en", "charset=20-7e"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedName name = parseName(c.text);
        EXPECT_EQ(name.families, c.families);
        EXPECT_EQ(name.sizes, c.sizes);
        EXPECT_EQ(name.badSizes, c.badSizes);
        // Comparing described texts checks the number and order of the properties as well, and a
        // failure prints them in readable form.
        std::vector<std::string> properties;
        for (const NameProperty& property : name.properties) properties.push_back(describe(property));
        EXPECT_EQ(properties, c.properties);
    }
}

// Printing escapes what the form would read otherwise, and reading the
// print gives the same parts back.
TEST(NameTextPrint, PrintsWhatReadsBackTheSame) {
    // The print is a tidied form, not a copy: "10.50" becomes "10.5", spaces around a family and
    // empty parts go, and "_" gains a backslash. A value written as a word stays one, so "bold,80"
    // is printed as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"Times-12:bold", "Times-12:bold"},
        {" Sans ,Serif-10.50", "Sans,Serif-10.5"},
        {"Foo\\-Bar\\:Baz\\,Qux\\\\", "Foo\\-Bar\\:Baz\\,Qux\\\\"},
        {":style=a\\:b\\=c\\,d_e", ":style=a\\:b\\=c\\,d\\_e"},
        {":weight=bold,80:slant=italic", ":weight=bold,80:slant=italic"},
        {"Sans:hinting::antialias=false", "Sans:hinting:antialias=false"},
    };
    for (const auto& [text, printed] : cases) {
        SCOPED_TRACE(text);
        const ParsedName name = parseName(text);
        EXPECT_EQ(printName(name), printed);
        // The parts of the second reading are compared with the first, which catches an escape
        // that looks right but reads back as something else.
        const ParsedName again = parseName(printName(name));
        EXPECT_EQ(again.families, name.families);
        EXPECT_EQ(again.sizes, name.sizes);
        // ASSERT, because the loop below indexes both lists by the length of the first.
        ASSERT_EQ(again.properties.size(), name.properties.size());
        for (std::size_t i = 0; i < name.properties.size(); ++i)
            EXPECT_EQ(describe(again.properties[i]), describe(name.properties[i]));
    }
}

// The reader leaves out the spaces and tabs around a family, so the
// printer escapes those a family has, and they read back.
TEST(NameTextPrint, KeepsTheSpacesAndTabsAroundAFamily) {
    // Only the outermost space or tab at each end needs a backslash, as the reader stops trimming
    // there: "  Two  " prints one before its first space and one before its last. A single space
    // is both ends at once and gets one. Spaces inside a name stay plain.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{" Lead"}, "\\ Lead"},
        {{"Trail "}, "Trail\\ "},
        {{"\tTab"}, "\\\tTab"},
        {{"  Two  "}, "\\  Two \\ "},
        {{" "}, "\\ "},
        {{"In Side"}, "In Side"},
        {{"Plain", " Lead", "Trail ", "\tTab"}, "Plain,\\ Lead,Trail\\ ,\\\tTab"},
    };
    for (const auto& [families, printed] : cases) {
        SCOPED_TRACE(printed);
        ParsedName name;
        // Set directly and not parsed, since reading an unescaped text would strip the very spaces
        // under test.
        name.families = families;
        EXPECT_EQ(printName(name), printed);
        EXPECT_EQ(parseName(printName(name)).families, families);
    }
    // Unescaped, they are left out as before.
    EXPECT_EQ(parseName(" \t Lead\t ,  Trail ").families, (std::vector<std::string>{"Lead", "Trail"}));
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. The names are the prefixes that the expected notes start with.
std::string kindName(NoteKind kind) {
    switch (kind) {
        case NoteKind::Unknown: return "unknown";
        case NoteKind::Invalid: return "invalid";
        case NoteKind::BadSize: return "bad size";
        case NoteKind::PassedOver: return "passed over";
        case NoteKind::NotHeld: return "not held";
        case NoteKind::Families: return "families";
        case NoteKind::PointSize: return "point size";
        case NoteKind::Dpi: return "dpi";
        case NoteKind::Style: return "style";
    }
    return "?";
}

// Filled by position, so the order of the fields matters to each case below. An empty {} means the
// request must leave that field unset, which is not the same as 0.
struct RequestCase {
    const char* text;
    std::vector<std::string> families;
    std::optional<int> weight, slant, spacing;
    std::optional<double> pixelSize, pointSize;
    std::optional<std::string> style;
    std::vector<std::string> notes;  // each a part of one note, in order
    std::optional<int> styleWeight = {}, styleSlant = {};  // what came from the style
};

TEST(NameTextRequest, KeepsFirstValueOfEachObjectNotesRest) {
    // An explicit property beats the style: in ":style=BoldOblique:weight=light" the weight is 50
    // and only the slant, 110, is read from the style. The first value wins, so "bold:light" holds
    // 200 and notes the rest. Families given by "family=" follow those at the front, and a note
    // names the ones a request cannot hold. A point size stays apart from the pixel size and gets
    // a note of its own.
    const RequestCase cases[] = {
        {"Sans", {"Sans"}, {}, {}, {}, {}, {}, {}, {}},
        {"Sans-12:bold:light", {"Sans"}, 200, {}, {}, {}, 12, {},
         {"passed over: weight: only the first value, 200, is held",
          "point size: size 12: a request holds a pixel size"}},
        {"A,B:family=C", {"A", "B", "C"}, {}, {}, {}, {}, {}, {},
         {"families: family: a request holds one, \"A\"; not \"B\", \"C\""}},
        {":style=SemiBold Italic", {}, 180, 100, {}, {}, {}, "SemiBold Italic",
         {"style: style \"SemiBold Italic\": a request holds no style; read as weight 180 and slant 100"}, 180, 100},
        {":style=BoldOblique:weight=light", {}, 50, 110, {}, {}, {}, "BoldOblique", {"style: ", "read as slant 110"}, {}, 110},
        {":style=Condensed", {}, {}, {}, {}, {}, {}, "Condensed", {"style: ", "a request holds no style"}},
        {":mono:pixelsize=13:dpi=96", {}, {}, {}, 100, 13.0, {}, {}, {"dpi: dpi: not held by a request"}},
        {":foundry=urw:antialias:width=condensed", {}, {}, {}, {}, {}, {}, {},
         {"not held: foundry: not held by a request", "not held: antialias: not held by a request",
          "not held: width: not held by a request"}},
        {"Times-abc:weight=heavyish:wibble=1:zap:slant=", {"Times"}, {}, {}, {}, {}, {}, {},
         {"bad size: size \"abc\": no number", "invalid: weight=heavyish: no value of weight",
          "unknown: \"wibble\": no object of the interface",
          "unknown: \"zap\": neither a named constant nor an object", "invalid: slant=: no value of slant"}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.text);
        const NameRequest request = requestOf(parseName(c.text));
        EXPECT_EQ(request.families, c.families);
        EXPECT_EQ(request.weight, c.weight);
        EXPECT_EQ(request.slant, c.slant);
        EXPECT_EQ(request.spacing, c.spacing);
        EXPECT_EQ(request.pixelSize, c.pixelSize);
        EXPECT_EQ(request.pointSize, c.pointSize);
        EXPECT_EQ(request.style, c.style);
        // fromStyle holds only what the style supplied, so a weight set by its own property must
        // leave it empty here.
        EXPECT_EQ(request.fromStyle.weight, c.styleWeight);
        EXPECT_EQ(request.fromStyle.slant, c.styleSlant);
        std::vector<std::string> notes;
        // Kind and text are joined so that one search can check both, as in "bad size: size
        // \"abc\": no number".
        for (const NameNote& note : request.notes) notes.push_back(kindName(note.kind) + ": " + note.text);
        // The position moves forward only past notes that do not match, which enforces the order.
        // It stays on a match, so two parts may be found in the same note, as "style: " and "read
        // as slant 110" are. Once a part is not found the position is at the end, and the parts
        // after it fail too.
        std::size_t at = 0;
        for (const std::string& part : c.notes) {
            while (at < notes.size() && notes[at].find(part) == std::string::npos) ++at;
            EXPECT_LT(at, notes.size()) << "no note, in order, holds: " << part;
        }
        // A case that lists no parts demands that there be no notes at all.
        if (c.notes.empty()) {
            EXPECT_EQ(notes, std::vector<std::string>{});
        }
    }
}

TEST(NameTextStyle, ReadsWeightAndSlantFromTheWords) {
    struct Case {
        const char* style;
        std::optional<int> weight, slant;
    };
    // Words may be split by a space, a hyphen or a capital: "Extra-Light Oblique" gives 40 and
    // 110, and "BoldItalic" reads like "Bold Italic". "Semi" and "Extra" join the next word only
    // where the two make a weight, so "Semi Italic" has a slant and no weight. Words about width,
    // such as "Narrow", give neither.
    const Case cases[] = {
        {"Regular", 80, {}},          {"Bold Italic", 200, 100},     {"BoldItalic", 200, 100},
        {"SemiBold", 180, {}},        {"Semi Bold", 180, {}},        {"Extra-Light Oblique", 40, 110},
        {"Book Oblique", 75, 110},    {"Black", 210, {}},            {"Roman", {}, 0},
        {"Condensed Medium", 100, {}}, {"Narrow", {}, {}},           {"", {}, {}},
        // A Type 1 founder's "Demi" is the demibold weight; a prefix that
        // makes no word with the next one leaves that word as it is.
        {"Demi", 180, {}},            {"Demi Oblique", 180, 110},    {"Demi Italic", 180, 100},
        {"Semi Italic", {}, 100},     {"Extra Oblique", {}, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const StyleReading reading = readStyle(c.style);
        // Both sides are optional, so an empty one equals only an empty one: "Roman" must give
        // slant 0, while "Regular" must give no slant.
        EXPECT_EQ(reading.weight, c.weight);
        EXPECT_EQ(reading.slant, c.slant);
    }
}

}  // namespace
}  // namespace quelldex::name_text
