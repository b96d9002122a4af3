/*
 * Turns arbitrary bytes into a JSON string literal in one pass, with utf8SequenceLength deciding
 * at each position whether to escape a stray byte, copy a longer sequence whole or treat a single
 * character.
 */
#include "output/json_output.hpp"

#include "output/printable.hpp"

namespace quelldex::tool {

std::string jsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {  // not UTF-8: the byte as a lone low surrogate
            out += "\\udc";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            ++at;
            continue;
        }
        if (length > 1) {
            out += text.substr(at, length);
            at += length;
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 15];
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++at;
    }
    return out + "\"";
}

}  // namespace quelldex::tool
