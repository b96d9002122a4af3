// Texts: UTF-8 in both directions, and the comparisons and copies the
// wider interface offers for its texts.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>

namespace {

// The first code point of each length of the original UTF-8 (up to six
// bytes, FC_UTF8_MAX_LEN); a shorter form of one is overlong.
constexpr FcChar32 kSmallest[FC_UTF8_MAX_LEN + 1] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

unsigned char lowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

template <typename Fold> int compare(const FcChar8* s1, const FcChar8* s2, Fold fold) {
    if (s1 == s2) return 0;
    if (!s1) return -1;
    if (!s2) return 1;
    for (;; ++s1, ++s2) {
        const int a = fold(*s1), b = fold(*s2);
        if (a != b || a == 0) return a - b;
    }
}

}  // namespace

// -1 for a malformed sequence: a stray continuation byte, one cut short by
// `len` or by a byte that does not continue it, or an overlong form.
extern "C" int FcUtf8ToUcs4(const FcChar8* src, FcChar32* dst, int len) noexcept {
    if (!src || !dst || len <= 0) return -1;
    const FcChar8 lead = src[0];
    int length = 0;
    FcChar32 code = 0;
    if (lead < 0x80) {
        *dst = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        length = 5, code = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        length = 6, code = lead & 0x01;
    } else {
        return -1;
    }
    if (len < length) return -1;
    for (int i = 1; i < length; ++i) {
        if ((src[i] & 0xC0) != 0x80) return -1;
        code = code << 6 | (src[i] & 0x3F);
    }
    if (code < kSmallest[length]) return -1;
    *dst = code;
    return length;
}

// 0 for a value above 0x7FFFFFFF, which has no such form.
extern "C" int FcUcs4ToUtf8(FcChar32 ucs4, FcChar8 dest[FC_UTF8_MAX_LEN]) noexcept {
    if (!dest || ucs4 > 0x7FFFFFFF) return 0;
    int length = 1;
    while (length < FC_UTF8_MAX_LEN && ucs4 >= kSmallest[length + 1]) ++length;
    if (length == 1) {
        dest[0] = static_cast<FcChar8>(ucs4);
        return 1;
    }
    for (int i = length - 1; i > 0; --i) {
        dest[i] = static_cast<FcChar8>(0x80 | (ucs4 & 0x3F));
        ucs4 >>= 6;
    }
    dest[0] = static_cast<FcChar8>((0xFF00 >> length) | ucs4);
    return length;
}

namespace {

// The characters of the `len` bytes at `string`, each read by
// decode(at, &code, left), which gives the bytes it used (0 or less for a
// malformed sequence), into *nchar, and into *wchar the bytes a fixed-width
// form needs for the widest, 1, 2 or 4. FcFalse for a malformed text.
template <typename Decode>
FcBool countCharacters(const FcChar8* string, int len, int* nchar, int* wchar, Decode decode) {
    if (!string || len < 0) return FcFalse;
    int count = 0;
    FcChar32 widest = 0;
    while (len > 0) {
        FcChar32 code = 0;
        const int used = decode(string, &code, len);
        if (used <= 0) return FcFalse;
        string += used;
        len -= used;
        ++count;
        if (code > widest) widest = code;
    }
    if (nchar) *nchar = count;
    if (wchar) *wchar = widest > 0xFFFF ? 4 : widest > 0xFF ? 2 : 1;
    return FcTrue;
}

}  // namespace

// *wchar: the bytes a fixed-width form needs for the widest character, 1,
// 2 or 4.
extern "C" FcBool FcUtf8Len(const FcChar8* string, int len, int* nchar, int* wchar) noexcept {
    return countCharacters(string, len, nchar, wchar, FcUtf8ToUcs4);
}

// A null text sorts before every other.
extern "C" int FcStrCmp(const FcChar8* s1, const FcChar8* s2) noexcept {
    return compare(s1, s2, [](FcChar8 c) { return static_cast<int>(c); });
}

extern "C" int FcStrCmpIgnoreCase(const FcChar8* s1, const FcChar8* s2) noexcept {
    return compare(s1, s2, [](FcChar8 c) { return static_cast<int>(lowerAscii(c)); });
}

extern "C" FcChar8* FcStrCopy(const FcChar8* s) noexcept {
    if (!s) return nullptr;
    return reinterpret_cast<FcChar8*>(strdup(reinterpret_cast<const char*>(s)));
}

extern "C" void FcStrFree(FcChar8* s) noexcept { std::free(s); }

namespace {

constexpr FcChar32 kHighSurrogates = 0xD800, kLowSurrogates = 0xDC00, kSurrogatesEnd = 0xE000;

FcChar32 unitAt(const FcChar8* src, FcEndian endian) {
    return endian == FcEndianBig ? static_cast<FcChar32>(src[0] << 8 | src[1])
                                 : static_cast<FcChar32>(src[1] << 8 | src[0]);
}

}  // namespace

// -1 for a malformed sequence: fewer than two bytes, a low surrogate first,
// or a high one not followed, within `len`, by a low one.
extern "C" int FcUtf16ToUcs4(const FcChar8* src, FcEndian endian, FcChar32* dst, int len) noexcept {
    if (!src || !dst || len < 2) return -1;
    const FcChar32 first = unitAt(src, endian);
    if (first < kHighSurrogates || first >= kSurrogatesEnd) {
        *dst = first;
        return 2;
    }
    if (first >= kLowSurrogates || len < 4) return -1;
    const FcChar32 second = unitAt(src + 2, endian);
    if (second < kLowSurrogates || second >= kSurrogatesEnd) return -1;
    *dst = 0x10000 + ((first - kHighSurrogates) << 10 | (second - kLowSurrogates));
    return 4;
}

// As FcUtf8Len, over UTF-16 units in the byte order given.
extern "C" FcBool FcUtf16Len(const FcChar8* string, FcEndian endian, int len, int* nchar, int* wchar) noexcept {
    return countCharacters(string, len, nchar, wchar, [endian](const FcChar8* at, FcChar32* code, int left) {
        return FcUtf16ToUcs4(at, endian, code, left);
    });
}
