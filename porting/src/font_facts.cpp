#include "font_facts.hpp"

#include "lasting.hpp"

#include <fontconfig/fontconfig.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TYPE1_TABLES_H

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::porting {

namespace {

struct FactsCache {
    std::mutex lock;
    FT_Library library = nullptr;
    // Null for a file that cannot be read as a font, so it is not tried again.
    // Looked up by the path as given, so that a lookup needs no memory.
    std::map<std::string, std::unique_ptr<FontFacts>, std::less<>> byPath;
};

FactsCache& cache() { return lasting<FactsCache>(); }

// FreeType on an allocator that counts its failures. FreeType reports some
// of them as something else, or not at all: a driver left out at its start
// or a name table left out of a face make later answers wrong, not
// missing. A failure counted during a read makes that read one not kept.
std::atomic<unsigned long> freeTypeFailures{0};

void* allocate(FT_Memory, long size) {
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block && size > 0) ++freeTypeFailures;
    return block;
}

void release(FT_Memory, void* block) { std::free(block); }

void* reallocate(FT_Memory, long, long newSize, void* block) {
    void* grown = std::realloc(block, static_cast<std::size_t>(newSize));
    if (!grown && newSize > 0) ++freeTypeFailures;
    return grown;
}

FT_MemoryRec_ watchedMemory = {nullptr, allocate, release, reallocate};

// A FreeType with all its drivers, or null.
FT_Library startedFreeType() {
    const unsigned long before = freeTypeFailures;
    FT_Library library = nullptr;
    if (FT_New_Library(&watchedMemory, &library) != 0) return nullptr;
    FT_Add_Default_Modules(library);  // reports no error of its own
    if (freeTypeFailures != before) {
        FT_Done_Library(library);
        return nullptr;
    }
    FT_Set_Default_Properties(library);
    return library;
}

// FreeType's stream reader over our own descriptor: every read is a pread
// at the asked position, so the file is never mapped (a file cut meanwhile
// gives a short read, not SIGBUS) and large files read on every word size.
// A zero count is a seek, which succeeds inside the file.
unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(stream->descriptor.value, buffer + done, count - done,
                                  static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

void appendUtf8(std::string& out, FcChar32 code) {
    FcChar8 bytes[FC_UTF8_MAX_LEN];
    const int length = FcUcs4ToUtf8(code, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string fromUtf16BigEndian(const FT_Byte* text, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        FcChar32 unit = static_cast<FcChar32>(text[i] << 8 | text[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const FcChar32 low = static_cast<FcChar32>(text[i + 2] << 8 | text[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// The name table's full name (name ID 4): Windows' US English record first,
// then any other Unicode record, then a Macintosh Roman one that is plain
// ASCII. Null when there is none.
std::optional<std::string> sfntFullName(FT_Face face) {
    std::optional<std::string> best;
    int bestRank = 0;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FULL_NAME) continue;
        int rank = 0;
        std::string text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4)) {
            rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
            text = fromUtf16BigEndian(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            rank = 2;
            text = fromUtf16BigEndian(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
            rank = 1;
            for (unsigned char c : text)
                if (c >= 0x80 || c == 0) rank = 0;
        }
        if (rank > bestRank && !text.empty()) {
            bestRank = rank;
            best = std::move(text);
        }
    }
    return best;
}

std::optional<std::string> textOrNothing(const char* text) {
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

FontFacts factsOfFace(FT_Face face) {
    FontFacts facts;
    facts.outline = FT_IS_SCALABLE(face);
    facts.scalable = facts.outline || FT_HAS_COLOR(face);
    facts.style = textOrNothing(face->style_name);
    facts.postscriptName = textOrNothing(FT_Get_Postscript_Name(face));
    facts.fontFormat = textOrNothing(FT_Get_Font_Format(face));
    if (FT_IS_SFNT(face)) {
        facts.fullName = sfntFullName(face);
    } else {
        PS_FontInfoRec info;
        if (FT_Get_PS_Font_Info(face, &info) == 0) facts.fullName = textOrNothing(info.full_name);
    }
    return facts;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Reads face 0 of `path`; null when it is no font FreeType opens. Throws
// std::bad_alloc when memory runs out, so that the failure is not kept.
std::unique_ptr<FontFacts> readFacts(FT_Library library, const char* path) {
    const Descriptor file{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat status;
    if (file.fd < 0 || fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<unsigned long long>(status.st_size) > ULONG_MAX)
        return nullptr;
    FT_StreamRec stream{};
    stream.size = static_cast<unsigned long>(status.st_size);
    stream.descriptor.value = file.fd;
    stream.read = readAt;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    FT_Face face = nullptr;
    const unsigned long before = freeTypeFailures;
    const FT_Error error = FT_Open_Face(library, &args, 0, &face);
    struct FaceCloser {
        FT_Face face;
        ~FaceCloser() {
            if (face) FT_Done_Face(face);
        }
    } closer{error ? nullptr : face};
    if (FT_ERROR_BASE(error) == FT_Err_Out_Of_Memory || freeTypeFailures != before) throw std::bad_alloc();
    if (error) return nullptr;
    std::unique_ptr<FontFacts> facts = std::make_unique<FontFacts>(factsOfFace(face));
    if (freeTypeFailures != before) throw std::bad_alloc();
    return facts;
}

}  // namespace

const FontFacts* fontFacts(const char* path) noexcept {
    if (!path) return nullptr;
    try {
        FactsCache& facts = cache();
        std::lock_guard hold(facts.lock);
        if (const auto found = facts.byPath.find(std::string_view(path)); found != facts.byPath.end())
            return found->second.get();
        if (!facts.library && !(facts.library = startedFreeType())) return nullptr;
        std::unique_ptr<FontFacts> read = readFacts(facts.library, path);
        return facts.byPath.emplace(path, std::move(read)).first->second.get();
    } catch (...) {
        return nullptr;
    }
}

void forgetFontFacts() noexcept {
    try {
        FactsCache& facts = cache();
        std::lock_guard hold(facts.lock);
        facts.byPath.clear();
        if (facts.library) FT_Done_Library(facts.library);
        facts.library = nullptr;
    } catch (...) {
    }
}

}  // namespace quelldex::porting
