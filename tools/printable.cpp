/*
 * Copies text to a displayable form, one UTF-8 sequence at a time. utf8SequenceLength decides
 * whether the bytes at a position form a valid character; printable then copies that character, or
 * writes an escape for it. An invalid byte is escaped alone and the scan resumes at the very next
 * byte.
 */
#include "printable.hpp"

namespace quelldex::tool {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

void appendCharacterEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 15];
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// `at` must be less than text.size(), since the lead byte is read without a check.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned code;
    // C0 and C1 could only begin overlong forms of ASCII, and F5 and above only values past
    // U+10FFFF, so neither is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) return 0;
        // Each continuation byte adds six bits: E2 80 A8 goes from 0x2 to 0x80 to 0x2028.
        code = code << 6 | (byte(i) & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return 0;  // overlong
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            appendByteEscape(out, byte);
            // One byte only, so that a valid character after a broken sequence survives: E2 80 41
            // gives \xe2\x80A.
            ++at;
            continue;
        }
        if (length == 1) {
            switch (byte) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (byte < 0x20 || byte == 0x7F) appendByteEscape(out, byte);
                    else out += static_cast<char>(byte);
            }
            ++at;
            continue;
        }
        // C1 controls (U+0080 to U+009F) are two bytes from C2 80 to C2 9F;
        // the line and paragraph separators are E2 80 A8 and E2 80 A9.
        const std::string_view sequence = text.substr(at, length);
        // The second byte equals the code point here, because the lead C2 contributes just 0x80:
        // C2 85 is U+0085.
        if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F)
            appendCharacterEscape(out, static_cast<unsigned char>(sequence[1]));
        else if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9")
            appendCharacterEscape(out, sequence[2] == '\xA8' ? 0x2028 : 0x2029);
        else
            out += sequence;
        at += length;
    }
    return out;
}

}  // namespace quelldex::tool
