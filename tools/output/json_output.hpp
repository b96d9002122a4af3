// JSON output for scripts. Names, paths and keys come from font files and
// the profile and need not be valid UTF-8; every byte is kept all the same.
// A byte that is not part of valid UTF-8 is written as the escape of a lone
// low surrogate, \udc80 to \udcff for the bytes 0x80 to 0xFF (the form of
// Python's "surrogateescape": os.fsencode() of the decoded string gives the
// bytes back, so a key can be handed to `quelldex unregister` as it was).
// Every valid text is written as standard JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace quelldex::tool {

// A JSON string literal holding `text`, escaped as above.
std::string jsonString(std::string_view text);

namespace detail {

template <typename Json> void writeJson(std::string& out, const Json& value, std::size_t indent) {
    const std::string inner(indent + 2, ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& item : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += inner + jsonString(item.key()) + ": ";
            writeJson(out, item.value(), indent + 2);
        }
        out += "\n" + std::string(indent, ' ') + "}";
    } else if (value.is_array() && !value.empty()) {
        out += "[\n";
        bool first = true;
        for (const auto& item : value) {
            out += first ? "" : ",\n";
            first = false;
            out += inner;
            writeJson(out, item, indent + 2);
        }
        out += "\n" + std::string(indent, ' ') + "]";
    } else if (value.is_string()) {
        out += jsonString(value.template get_ref<const std::string&>());
    } else {
        out += value.dump();
    }
}

}  // namespace detail

// Writes `value` with two-space indents, as nlohmann's dump(2) does, and
// its strings escaped as above.
template <typename Json> void printJson(std::ostream& out, const Json& value) {
    std::string text;
    detail::writeJson(text, value, 0);
    out << text << '\n';
}

}  // namespace quelldex::tool
