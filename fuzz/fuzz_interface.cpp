// A sequence of interface calls decoded from fuzz bytes, in any order, on
// a small catalogue: patterns made, changed, read, matched, listed and
// destroyed, as a careless but lawful client would.
//
// Input: operations until the bytes run out, each an operation byte and a
// slot byte, then the operation's own arguments. Patterns live in eight
// slots and font sets in four; an empty slot passes null.
#include "fuzz_support.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>

namespace {

using quelldex::fuzzing::Input;

// Indexed by a byte modulo 14, so byte 15 gives FC_FILE. The last two entries are near misses of
// "family", by suffix and by case, which a loose comparison of names would confuse with it.
constexpr const char* kObjects[] = {
    FC_FAMILY, FC_FILE, FC_SLANT, FC_WEIGHT, FC_PIXEL_SIZE, FC_SPACING, FC_INDEX, FC_HINT_STYLE,
    FC_HINTING, FC_ANTIALIAS, FC_STYLE, "", "familyx", "FAMILY",
};

const char* object(Input& input) { return kObjects[input.byte() % (sizeof kObjects / sizeof *kObjects)]; }

// Takes sizeof(T) bytes as they stand, so an int may be negative or huge and a double may be an
// infinity or NaN. Once the input has run out, the remaining bytes are zero.
template <typename T> T value(Input& input) {
    unsigned char bytes[sizeof(T)];
    for (unsigned char& byte : bytes) byte = input.byte();
    T result;
    std::memcpy(&result, bytes, sizeof result);
    return result;
}

// Reads a returned text to its end, so a sanitizer sees a bad pointer.
void touch(const FcChar8* text) {
    if (!text || std::strlen(reinterpret_cast<const char*>(text)) > 4096) std::abort();
}

void startOnce() {
    // The initialiser runs once per process, so every input meets the same started catalogue and
    // only the pattern and set slots begin afresh.
    static const bool started = [] {
        const quelldex::fuzzing::Fixture& fixture = quelldex::fuzzing::fixture();
        {
            // The inner block ends the writer, and so commits its transaction, before FcInit reads
            // the profile.
            quelldex::fuzzing::ProfileWriter writer;
            for (std::size_t i = 0; i < fixture.fonts.size(); ++i)
                writer.put("PM_Fonts", "font" + std::to_string(i), fixture.fonts[i].data(), fixture.fonts[i].size(), true);
        }
        return FcInit() == FcTrue;
    }();
    if (!started) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startOnce();
    FcPattern* patterns[8] = {};
    FcFontSet* sets[4] = {};
    Input input(data, size);
    while (!input.empty()) {
        const std::uint8_t operation = input.byte() % 20;
        // A reference, so a case can replace what the slot holds. Bytes 23 and 9 pick operation 3
        // on slot 1.
        FcPattern*& p = patterns[input.byte() % 8];
        switch (operation) {
            case 0: FcPatternDestroy(p); p = FcPatternCreate(); break;
            // Without the null the slot would keep a freed pointer, which a later operation or the
            // final loop would use again.
            case 1: FcPatternDestroy(p); p = nullptr; break;
            case 2: {
                // Drawn into a named string, so its bytes come before the object byte and stay
                // alive through the call. c_str() makes the text end at the first zero byte drawn.
                const std::string text = input.text(40);
                FcPatternAddString(p, object(input), reinterpret_cast<const FcChar8*>(text.c_str()));
                break;
            }
            case 3: FcPatternAddInteger(p, object(input), value<int>(input)); break;
            case 4: FcPatternAddDouble(p, object(input), value<double>(input)); break;
            case 5: FcPatternAddBool(p, object(input), value<FcBool>(input)); break;
            case 6: FcPatternDel(p, object(input)); break;
            case 7: {
                FcChar8* text = nullptr;
                if (FcPatternGetString(p, object(input), value<int>(input), &text) == FcResultMatch) touch(text);
                break;
            }
            case 8: {
                int i;
                FcPatternGetInteger(p, object(input), value<int>(input), &i);
                break;
            }
            case 9: {
                double d;
                FcPatternGetDouble(p, object(input), value<int>(input), &d);
                break;
            }
            case 10: {
                FcBool b;
                FcPatternGetBool(p, object(input), value<int>(input), &b);
                break;
            }
            case 11: {
                FcValue v;
                FcPatternGet(p, object(input), value<int>(input), &v);
                break;
            }
            case 12: FcDefaultSubstitute(p); break;
            case 13:
                // All three answer FcTrue whatever the slot holds, a null pattern included, so any
                // other answer aborts.
                if (!FcConfigSubstitute(nullptr, p, FcMatchPattern) || !FcInitReinitialize() || !FcConfigUptoDate(nullptr))
                    std::abort();
                break;
            case 14: {
                FcResult result;
                FcPattern* answer = FcFontMatch(nullptr, p, &result);
                if ((answer != nullptr) != (result == FcResultMatch)) std::abort();
                // This slot may be p's own. The match has finished with the request by now, so it
                // can be destroyed here, and the slot then owns the answer.
                FcPattern*& into = patterns[input.byte() % 8];
                FcPatternDestroy(into);
                into = answer;
                break;
            }
            case 15:
            case 16: {
                FcFontSet*& set = sets[input.byte() % 4];
                FcFontSetDestroy(set);
                FcResult result;
                set = operation == 15 ? FcFontList(nullptr, p, nullptr) : FcFontSort(nullptr, p, FcTrue, nullptr, &result);
                // The catalogue holds the four fixture fonts, so a longer set is wrong. Null is
                // accepted only when the request itself was null.
                if (p && (!set || set->nfont > set->sfont || set->nfont > 4)) std::abort();
                break;
            }
            case 17: {
                FcFontSet*& set = sets[input.byte() % 4];
                FcFontSetDestroy(set);
                set = nullptr;
                break;
            }
            case 18: {
                const FcFontSet* set = sets[input.byte() % 4];
                for (int i = 0; set && i < set->nfont; ++i) {
                    FcChar8* text = nullptr;
                    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &text) != FcResultMatch) std::abort();
                    touch(text);
                }
                break;
            }
            default: FcObjectSetDestroy(FcObjectSetBuild(object(input), object(input), nullptr)); break;
        }
    }
    // Whatever the input left behind is freed here, so no pattern or set carries over to the next
    // input; emptied slots are null, which both calls ignore.
    for (FcPattern* p : patterns) FcPatternDestroy(p);
    for (FcFontSet* set : sets) FcFontSetDestroy(set);
    return 0;
}
