// match: the client's road through the public interface (create, add,
// both substitutions, FcFontMatch), and what the answer tells the client.
#include "commands.hpp"

#include "json_output.hpp"
#include "library_session.hpp"
#include "pattern_syntax.hpp"
#include "printable.hpp"
#include "profile_access.hpp"

#include <iostream>
#include <sstream>

namespace quelldex::tool {

namespace {

using Json = nlohmann::ordered_json;  // keeps the properties in the order listed

// Builds the request as a client would; every add must be accepted.
PatternPointer requestPattern(const Request& request) {
    PatternPointer pattern = newPattern();
    bool stored = true;
    if (request.family)
        stored &= FcPatternAddString(pattern.get(), FC_FAMILY,
                                     reinterpret_cast<const FcChar8*>(request.family->c_str())) == FcTrue;
    if (request.weight) stored &= FcPatternAddInteger(pattern.get(), FC_WEIGHT, *request.weight) == FcTrue;
    if (request.slant) stored &= FcPatternAddInteger(pattern.get(), FC_SLANT, *request.slant) == FcTrue;
    if (request.spacing) stored &= FcPatternAddInteger(pattern.get(), FC_SPACING, *request.spacing) == FcTrue;
    if (request.pixelSize) stored &= FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, *request.pixelSize) == FcTrue;
    if (!stored) throw ToolError(kNothingFound, "the library refused a property of the request");
    return pattern;
}

// Every property a client can read from an answer, read the way a client
// reads it. A property the answer does not hold is null.
Json answerProperties(const FcPattern* answer) {
    auto text = [&](const char* object) -> Json {
        FcChar8* value = nullptr;
        if (FcPatternGetString(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return std::string(reinterpret_cast<const char*>(value));
    };
    auto integer = [&](const char* object) -> Json {
        int value = 0;
        if (FcPatternGetInteger(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value;
    };
    auto number = [&](const char* object) -> Json {
        double value = 0;
        if (FcPatternGetDouble(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value;
    };
    auto boolean = [&](const char* object) -> Json {
        FcBool value = FcFalse;
        if (FcPatternGetBool(answer, object, 0, &value) != FcResultMatch) return nullptr;
        return value == FcTrue;
    };
    return {
        {FC_FAMILY, text(FC_FAMILY)},          {FC_FILE, text(FC_FILE)},
        {FC_INDEX, integer(FC_INDEX)},         {FC_SLANT, integer(FC_SLANT)},
        {FC_WEIGHT, integer(FC_WEIGHT)},       {FC_PIXEL_SIZE, number(FC_PIXEL_SIZE)},
        {FC_SPACING, integer(FC_SPACING)},     {FC_HINT_STYLE, integer(FC_HINT_STYLE)},
        {FC_HINTING, boolean(FC_HINTING)},     {FC_ANTIALIAS, boolean(FC_ANTIALIAS)},
    };
}

std::string shown(const Json& value) {
    if (value.is_null()) return "(none)";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    return value.dump();
}

}  // namespace

ExitStatus matchCommand(const MatchOptions& options) {
    const Request request = parsePattern(options.pattern);
    requireUsableProfile();
    LibrarySession library;
    PatternPointer pattern = requestPattern(request);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPointer answer(FcFontMatch(nullptr, pattern.get(), &result));
    warnIfDamaged();
    if (!answer || result != FcResultMatch) {
        std::cerr << "quelldex: no registered font matches '" << printable(options.pattern) << "'\n";
        return kNothingFound;
    }
    const Json properties = answerProperties(answer.get());
    if (options.json) {
        printJson(std::cout, properties);
    } else if (options.verbose) {
        for (const auto& [object, value] : properties.items())
            std::cout << object << ": " << printable(shown(value)) << '\n';
    } else {
        std::cout << printable(shown(properties.at(FC_FILE))) << '\n';
    }
    return kDone;
}

}  // namespace quelldex::tool
