/*
 * Turns font facts into one checksummed byte block and back, and keeps that block in a file that
 * several processes may rewrite. Reading is all or nothing: a block that breaks any rule of the
 * format gives no facts, so the fonts are simply read again. Writing takes a lock, merges the
 * caller's facts with the still fresh ones on disk, writes a draft beside the store and renames it
 * into place, so readers, who take no lock, see either the old store or the new one. The encoder
 * and decoder must agree field by field, and the limits checked before encoding are those the
 * decoder enforces.
 */
#include "facts/facts_store.hpp"

#include "face_reading.hpp"
#include "facts/language_table.hpp"
#include "font_file/read_at.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <thread>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelldex::facts {

namespace {

constexpr unsigned char kMagic[8] = {'Q', 'D', 'X', 'F', 'A', 'C', 'T', 'S'};
constexpr std::uint32_t kFormatVersion = 2;
// The rules by which facts are read from a font (face_reading.cpp, the
// style words, the spacing): a store written under other rules holds facts
// this reader would not give, and is read as an empty one. Raised with every
// change to those rules.
constexpr std::uint32_t kReadingRules = 2;
// The magic is at byte 0, the format version at 8, the entry count at 12, the language table's
// identity at 16, the reading rules at 20, the total length at 24, the checksum at 32 and eight
// zero bytes at 40, which makes 48.
constexpr std::size_t kHeaderSize = 48;
// Page indexes end at 0x10FF, so bit 15 of the 16-bit record is free: a full page 0x20 is stored
// as 0x8020.
constexpr std::uint16_t kFullPage = 0x8000;  // a page record's flag: all 256 code points, no bits follow
constexpr std::uint32_t kLastPage = 0x10FF;

enum Flag : std::uint16_t {
    kOutline = 1 << 0,
    kScalable = 1 << 1,
    kColor = 1 << 2,
    kSymbol = 1 << 3,
    kVariable = 1 << 4,
    kHasOs2 = 1 << 5,
    kHasFontVersion = 1 << 6,
};
// The seven flags above together give 0x7F. A new flag must be added here too, or decodeEntry()
// refuses every entry that carries it.
constexpr std::uint16_t kKnownFlags = 0x7F;

// A checksum of every byte of a store but its own eight (the header's
// bytes 32 to 39), eight at a time: damage, a cut or a stray write changes
// it. (Not a defence against a forger, who could write any facts anyway.)
constexpr std::size_t kChecksumAt = 32;

std::uint64_t checksum(std::span<const unsigned char> bytes) {
    // The size goes into the start value because a short tail is read as if zero bytes followed
    // it, so its words alone would not show how long it was.
    std::uint64_t sum = 0x243F6A8885A308D3ull ^ bytes.size();
    auto mix = [&sum](std::uint64_t word) {
        sum ^= word;
        sum *= 0x9E3779B97F4A7C15ull;
        sum ^= sum >> 29;
    };
    auto word = [&bytes](std::size_t at, std::size_t count) {
        std::uint64_t value = 0;
        // Goes from the last byte to the first, so the value is little-endian on every machine:
        // the bytes 01 02 give 0x0201.
        for (std::size_t b = count; b > 0; --b) value = value << 8 | bytes[at + b - 1];
        return value;
    };
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
        if (i != kChecksumAt) mix(word(i, 8));
    // The tail of 0 to 7 bytes is mixed in even when empty, as a zero word. A block of 100 bytes
    // has twelve whole words up to byte 96 and a tail of four bytes.
    mix(word(i, bytes.size() - i));
    return sum;
}

// Appends numbers in little-endian order to a vector it does not own, which must outlive it;
// u16(0x1234) adds the bytes 34 12. The patch methods overwrite bytes that are already there, for
// values known only after what follows them is written.
class Encoder {
public:
    explicit Encoder(std::vector<unsigned char>& out) : out_(out) {}
    void u8(std::uint32_t v) { out_.push_back(static_cast<unsigned char>(v)); }
    void u16(std::uint32_t v) {
        u8(v & 0xFF);
        u8(v >> 8 & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // The length takes 16 bits and is not checked here, so storable() has to pass the facts first;
    // a longer text would be cut in its length but not in its bytes.
    void text(const std::string& v) {
        u16(static_cast<std::uint32_t>(v.size()));
        out_.insert(out_.end(), v.begin(), v.end());
    }
    void patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    }
    void patch64(std::size_t at, std::uint64_t v) {
        patch32(at, static_cast<std::uint32_t>(v));
        patch32(at + 4, static_cast<std::uint32_t>(v >> 32));
    }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<unsigned char>& out_;
};

// Reads within its bytes only: a read past the end sets failed() and gives
// 0, and everything after it fails too.
class Decoder {
public:
    explicit Decoder(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    bool failed() const { return failed_; }
    std::size_t left() const { return failed_ ? 0 : bytes_.size() - at_; }
    std::size_t position() const { return at_; }
    void fail() { failed_ = true; }

    const unsigned char* take(std::size_t count) {
        // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + count could
        // overflow for a huge count.
        if (failed_ || count > bytes_.size() - at_) {
            failed_ = true;
            return nullptr;
        }
        const unsigned char* at = bytes_.data() + at_;
        at_ += count;
        return at;
    }
    // After a failed take() the loop does not run and the result is 0, so callers may read several
    // fields in a row and ask failed() once at the end.
    std::uint64_t number(int width) {
        const unsigned char* at = take(static_cast<std::size_t>(width));
        std::uint64_t v = 0;
        for (int i = width - 1; at && i >= 0; --i) v = v << 8 | at[i];
        return v;
    }
    std::uint32_t u8() { return static_cast<std::uint32_t>(number(1)); }
    std::uint32_t u16() { return static_cast<std::uint32_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint64_t u64() { return number(8); }
    double f64() { return std::bit_cast<double>(u64()); }
    std::string text() {
        const std::size_t length = u16();
        // Failing before take() makes it return null, so an overlong text consumes nothing and
        // comes back empty.
        if (length > kMaxStoredText) fail();
        const unsigned char* at = take(length);
        return at ? std::string(reinterpret_cast<const char*>(at), length) : std::string();
    }

private:
    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Keeps to the limits decodeEntry() checks. One entry beyond them would make the reader refuse the
// whole store, so such facts are left out and their file is read anew by each process.
bool storable(const FontFacts& facts) {
    for (const std::string* text : {&facts.path, &facts.family, &facts.style, &facts.fullName,
                                    &facts.postscriptName, &facts.fontFormat})
        if (text->size() > kMaxStoredText) return false;
    for (const std::vector<std::string>* names : {&facts.otherFamilies, &facts.otherStyles}) {
        if (names->size() > kMostOtherNames) return false;
        for (const std::string& name : *names)
            if (name.size() > kMaxStoredText) return false;
    }
    return !facts.path.empty() && facts.charset.size() <= kLastPage + 1 &&
           facts.languages.size() <= languageTable().size();
}

bool fullPage(const CodePage& page) {
    return std::all_of(page.bits.begin(), page.bits.end(), [](std::uint32_t w) { return w == 0xFFFFFFFFu; });
}

// The order of fields here is the format: decodeEntry() reads them in the same order, and a change
// to either needs the other changed and kFormatVersion raised. A file that is no font ends after
// the isFont byte, so with a path of 10 bytes its entry takes 4 + 2 + 10 + 8 + 8 + 1 = 33 bytes.
void encodeEntry(Encoder& out, const FontFacts& facts) {
    const std::size_t start = out.size();
    out.u32(0);  // the entry's length, below
    out.text(facts.path);
    out.u64(facts.size);
    out.u64(static_cast<std::uint64_t>(facts.modified));
    out.u8(facts.isFont ? 1 : 0);
    if (facts.isFont) {
        for (const std::string* text :
             {&facts.family, &facts.style, &facts.fullName, &facts.postscriptName, &facts.fontFormat})
            out.text(*text);
        out.f64(facts.weight);
        out.u32(static_cast<std::uint32_t>(facts.slant));
        out.f64(facts.width);
        out.u32(static_cast<std::uint32_t>(facts.spacing));
        out.u32(static_cast<std::uint32_t>(facts.index));
        out.u32(static_cast<std::uint32_t>(facts.fontVersion));
        const std::uint16_t flags = (facts.outline ? kOutline : 0) | (facts.scalable ? kScalable : 0) |
                                    (facts.color ? kColor : 0) | (facts.symbol ? kSymbol : 0) |
                                    (facts.variable ? kVariable : 0) | (facts.hasOs2 ? kHasOs2 : 0) |
                                    (facts.hasFontVersion ? kHasFontVersion : 0);
        out.u16(flags);
        out.u16(static_cast<std::uint16_t>(facts.familyClass));
        for (std::uint8_t byte : facts.panose) out.u8(byte);
        out.u16(facts.weightClass);
        out.u16(facts.widthClass);
        out.u16(facts.fsSelection);
        out.u16(static_cast<std::uint32_t>(facts.languages.size()));
        for (std::uint16_t language : facts.languages) out.u16(language);
        out.u16(static_cast<std::uint32_t>(facts.charset.size()));
        for (const CodePage& page : facts.charset) {
            const bool full = fullPage(page);
            // A full page costs only these 2 bytes, while another page adds 32 bytes of bits for
            // its 256 code points.
            out.u16(page.index | (full ? kFullPage : 0));
            if (!full)
                for (std::uint32_t word : page.bits) out.u32(word);
        }
        for (const std::vector<std::string>* names : {&facts.otherFamilies, &facts.otherStyles}) {
            out.u8(static_cast<std::uint32_t>(names->size()));
            for (const std::string& name : *names) out.text(name);
        }
    }
    out.patch32(start, static_cast<std::uint32_t>(out.size() - start));
}

// On false, facts may be partly filled and the decoder may stand anywhere, so the caller has to
// drop both.
bool decodeEntry(Decoder& in, bool sameLanguages, FontFacts& facts) {
    const std::size_t start = in.position();
    const std::uint32_t length = in.u32();
    // The length counts its own four bytes, which are already read here: for a last entry of 33
    // bytes, 29 are left, and 29 + 4 just allows it.
    if (length < 4 || length > in.left() + 4) return false;
    facts.path = in.text();
    facts.size = in.u64();
    facts.modified = static_cast<std::int64_t>(in.u64());
    const std::uint32_t isFont = in.u8();
    if (isFont > 1 || facts.path.empty() || facts.path.find('\0') != std::string::npos) return false;
    facts.isFont = isFont == 1;
    if (facts.isFont) {
        for (std::string* text :
             {&facts.family, &facts.style, &facts.fullName, &facts.postscriptName, &facts.fontFormat})
            *text = in.text();
        facts.weight = in.f64();
        facts.slant = static_cast<std::int32_t>(in.u32());
        facts.width = in.f64();
        facts.spacing = static_cast<std::int32_t>(in.u32());
        facts.index = static_cast<std::int32_t>(in.u32());
        facts.fontVersion = static_cast<std::int32_t>(in.u32());
        const std::uint32_t flags = in.u16();
        // Unknown flag bits, infinities and NaN are refused, so later comparisons of weight and
        // width meet only finite numbers.
        if (flags & ~std::uint32_t{kKnownFlags} || !std::isfinite(facts.weight) || !std::isfinite(facts.width))
            return false;
        facts.outline = flags & kOutline;
        facts.scalable = flags & kScalable;
        facts.color = flags & kColor;
        facts.symbol = flags & kSymbol;
        facts.variable = flags & kVariable;
        facts.hasOs2 = flags & kHasOs2;
        facts.hasFontVersion = flags & kHasFontVersion;
        facts.familyClass = static_cast<std::int16_t>(in.u16());
        for (std::uint8_t& byte : facts.panose) byte = static_cast<std::uint8_t>(in.u8());
        facts.weightClass = static_cast<std::uint16_t>(in.u16());
        facts.widthClass = static_cast<std::uint16_t>(in.u16());
        facts.fsSelection = static_cast<std::uint16_t>(in.u16());
        const std::uint32_t languageCount = in.u16();
        // Each language takes two bytes, so a count the remaining bytes cannot hold is refused
        // before memory is reserved for it. The count is widened to 64 bits by 2ull.
        if (languageCount > languageTable().size() || 2ull * languageCount > in.left()) return false;
        facts.languages.reserve(languageCount);
        for (std::uint32_t i = 0; i < languageCount; ++i) {
            const std::uint32_t language = in.u16();
            // Indexes must rise strictly, which rules out duplicates as well as disorder: 3, 7, 9
            // passes, 3, 7, 7 does not. The i test keeps back() off the empty list.
            if (language >= languageTable().size() || (i && language <= facts.languages.back())) return false;
            facts.languages.push_back(static_cast<std::uint16_t>(language));
        }
        const std::uint32_t pageCount = in.u16();
        if (pageCount > kLastPage + 1 || 2ull * pageCount > in.left()) return false;
        facts.charset.reserve(pageCount);
        for (std::uint32_t i = 0; i < pageCount; ++i) {
            const std::uint32_t record = in.u16();
            CodePage page;
            page.index = record & ~std::uint32_t{kFullPage};
            // Pages rise strictly too, so a page cannot occur twice.
            if (page.index > kLastPage || (i && page.index <= facts.charset.back().index)) return false;
            if (record & kFullPage) {
                page.bits.fill(0xFFFFFFFFu);
            } else {
                bool any = false;
                // The assignment inside the expression stores every word, while any only records
                // whether one was not zero. A read past the end gives zeros, so a page cut off
                // from its first word on is refused just below.
                for (std::uint32_t& word : page.bits) any |= (word = in.u32()) != 0;
                if (!any) return false;
            }
            facts.charset.push_back(page);
        }
        for (std::vector<std::string>* names : {&facts.otherFamilies, &facts.otherStyles}) {
            const std::uint32_t nameCount = in.u8();
            if (nameCount > kMostOtherNames) return false;
            // Stops at the first failed read, and text() then returns an empty string, which the
            // check below refuses as well.
            for (std::uint32_t i = 0; i < nameCount && !in.failed(); ++i) {
                names->push_back(in.text());
                if (names->back().empty() || names->back().find('\0') != std::string::npos) return false;
            }
        }
        // The stored numbers are indexes into the writer's language table. When that table was
        // another one they mean nothing here, so the list is worked out again from the charset;
        // the old numbers still had to be read to reach the fields after them.
        if (!sameLanguages) facts.languages = languagesCovered(facts.charset);
    }
    // The fields must fill exactly the length the entry gave, or the next entry would start at the
    // wrong byte.
    return !in.failed() && in.position() - start == length;
}

// The writers' lock, taken when the object is made, as far as it could be.
class WriterLock {
public:
    explicit WriterLock(const std::string& path) {
        // The lock file is created when it is not there, and a symbolic link in its place is
        // refused. If it cannot be opened for writing, read access will do, since flock() does not
        // ask for write access.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0) {
            result_ = errno == ENOMEM ? WriteResult::OutOfMemory : WriteResult::Unwritable;
            return;
        }
        using namespace std::chrono;
        // The first try comes at once, then one about every 2 milliseconds until 250 have passed.
        // Writing is given up after that, so a stuck writer delays this process only briefly. The
        // steady clock keeps the limit true when the system time is set.
        const auto giveUp = steady_clock::now() + milliseconds(250);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // EWOULDBLOCK means another holder and EINTR a signal; both are tried again, while any
            // other error ends the attempt.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                result_ = WriteResult::Unwritable;
                return;
            }
            if (steady_clock::now() >= giveUp) {
                result_ = WriteResult::Busy;
                return;
            }
            std::this_thread::sleep_for(milliseconds(2));
        }
        result_ = WriteResult::Written;
    }
    ~WriterLock() {
        if (fd_ >= 0) ::close(fd_);  // which lets go of the lock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    // Written when held; else why not.
    WriteResult result() const { return result_; }

private:
    int fd_ = -1;
    WriteResult result_ = WriteResult::Unwritable;
};

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. A result of
// 0 counts as failure, which keeps it from looping forever.
bool writeAll(int fd, const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t done = ::write(fd, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Gives "/a" for "/a/b", "/" for "/b" and "." for a bare "b", so the result can always be opened
// as a folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// An empty profile path stays empty, which readStore() and writeStore() take as having no store;
// adding the ending would name a file in the current folder.
std::string storePathFor(const std::string& profilePath) {
    return profilePath.empty() ? std::string() : profilePath + ".facts";
}

std::vector<unsigned char> encodeStore(std::span<const FontFacts* const> entries) {
    std::vector<unsigned char> bytes;
    Encoder out(bytes);
    for (unsigned char c : kMagic) out.u8(c);
    out.u32(kFormatVersion);
    out.u32(0);  // the count, below
    out.u32(kLanguageTableIdentity);
    out.u32(kReadingRules);
    out.u64(0);  // the length, below
    out.u64(0);  // the checksum, below
    out.u64(0);
    std::uint32_t count = 0;
    for (const FontFacts* facts : entries) {
        // Entries are taken in the order given until a limit is met, so callers put the ones that
        // matter most first. Null and unstorable entries are skipped without counting.
        if (count == kMaxStoredFonts) break;
        if (!facts || !storable(*facts)) continue;
        const std::size_t before = bytes.size();
        encodeEntry(out, *facts);
        // The size is known only once the entry is encoded, so one that goes over the limit is cut
        // off again whole, leaving the block at its last complete entry.
        if (bytes.size() > kMaxStoreBytes) {
            bytes.resize(before);
            break;
        }
        ++count;
    }
    // The count must be in place before resealStore(), whose checksum covers it.
    out.patch32(12, count);
    resealStore(bytes);
    return bytes;
}

// The length is set first because the checksum covers it too. Both are patched in place, so the
// vector does not grow; a block shorter than a header is left as it is.
void resealStore(std::vector<unsigned char>& bytes) noexcept {
    if (bytes.size() < kHeaderSize) return;
    Encoder out(bytes);
    out.patch64(24, bytes.size());
    out.patch64(kChecksumAt, checksum(bytes));
}

// Appends to out only after every entry has passed, so on false out is as it was.
bool decodeStore(std::span<const unsigned char> bytes, std::vector<FontFacts>& out) {
    if (bytes.size() < kHeaderSize || bytes.size() > kMaxStoreBytes ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    Decoder header(bytes.subspan(0, kHeaderSize));
    header.take(sizeof kMagic);
    const std::uint32_t version = header.u32();
    const std::uint32_t count = header.u32();
    const std::uint32_t languages = header.u32();
    const std::uint32_t rules = header.u32();
    const std::uint64_t length = header.u64();
    const std::uint64_t sum = header.u64();
    const std::uint64_t reserved = header.u64();
    if (version != kFormatVersion || rules != kReadingRules || count > kMaxStoredFonts || length != bytes.size() ||
        reserved != 0 || sum != checksum(bytes))
        return false;
    std::vector<FontFacts> read;
    // The smaller of the claimed count and what the bytes could hold at 8 bytes an entry, so the
    // count alone cannot ask for much memory: a block of 128 bytes reserves at most (128 - 48) / 8
    // = 10.
    read.reserve(std::min<std::size_t>(count, (bytes.size() - kHeaderSize) / 8));
    Decoder in(bytes.subspan(kHeaderSize));
    std::unordered_set<std::string_view> paths;
    for (std::uint32_t i = 0; i < count; ++i) {
        FontFacts facts;
        if (!decodeEntry(in, languages == kLanguageTableIdentity, facts)) return false;
        read.push_back(std::move(facts));
    }
    if (in.left() != 0) return false;
    // The set holds views into the strings of read, so it is filled once that vector has stopped
    // growing and before its elements are moved out.
    for (const FontFacts& facts : read)
        if (!paths.insert(facts.path).second) return false;
    out.insert(out.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

std::vector<FontFacts> readStore(const std::string& storePath) {
    std::vector<FontFacts> facts;
    if (storePath.empty()) return facts;
    // O_NONBLOCK keeps a FIFO at this path from hanging the open; the check for a regular file
    // then turns it away.
    const font_file::Descriptor file(::open(storePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < static_cast<off_t>(kHeaderSize) || static_cast<std::uint64_t>(status.st_size) > kMaxStoreBytes)
        return facts;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    // One byte more than the status says, so that a file that grew is seen
    // as another length than its header gives.
    if (file.readAt(0, bytes.data(), bytes.size()) != bytes.size()) return facts;
    unsigned char beyond;
    if (file.readAt(bytes.size(), &beyond, 1) != 0) return facts;
    // The result needs no check, because a refused store leaves facts empty, which is also the
    // answer for a missing one.
    decodeStore(bytes, facts);
    return facts;
}

// The order of steps is what keeps the store whole: lock, read, merge, write the draft, flush,
// rename. A failure before the rename leaves the old store untouched. The hook, when given, is
// called after each named step.
WriteResult writeStore(const std::string& storePath, std::span<const FontFacts* const> entries,
                       WriteStepHook hook) noexcept {
    if (storePath.empty()) return WriteResult::Unwritable;
    try {
        // Held until the function returns. Reading the store under the lock keeps two writers from
        // each merging with the same old store and the later one losing the other's facts.
        const WriterLock lock(storePath + ".lock");
        if (lock.result() != WriteResult::Written) return lock.result();
        if (hook) hook(WriteStep::Locked);

        // The store as it is now, for the facts of the other files, which
        // are kept while those files are as they were.
        std::vector<FontFacts> onDisk = readStore(storePath);
        std::unordered_set<std::string_view> mine;
        for (const FontFacts* facts : entries)
            if (facts) mine.insert(facts->path);
        // The caller's facts come first, so when encodeStore() meets a limit it is the other
        // files' facts that fall away.
        std::vector<const FontFacts*> all(entries.begin(), entries.end());
        for (const FontFacts& facts : onDisk) {
            // The caller's facts replace those on disk for the same path; keeping both would make
            // a store decodeStore() refuses for a path that occurs twice.
            if (mine.count(facts.path)) continue;
            const std::optional<FileVersion> now = fileVersion(facts.path.c_str());
            if (now && now->size == facts.size && now->modified == facts.modified) all.push_back(&facts);
        }
        const std::vector<unsigned char> bytes = encodeStore(all);

        // Every name made before the first write, so that nothing after the
        // rename can fail.
        const std::string draft = storePath + ".new";
        const std::string folderPath = folderOf(storePath);
        const font_file::Descriptor file(
            ::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file.isOpen()) return errno == ENOMEM ? WriteResult::OutOfMemory : WriteResult::Unwritable;
        // A draft that failed is removed; one whose writer was killed is
        // written over by the next writer, who holds the lock it held.
        auto failed = [&draft] {
            ::unlink(draft.c_str());
            return WriteResult::Unwritable;
        };
        if (hook) hook(WriteStep::Opened);
        const std::size_t half = bytes.size() / 2;
        if (!writeAll(file.get(), bytes.data(), half)) return failed();
        if (hook) hook(WriteStep::HalfWritten);
        if (!writeAll(file.get(), bytes.data() + half, bytes.size() - half)) return failed();
        if (hook) hook(WriteStep::Written);
        // The draft's bytes must reach the disk before the rename does, or a power cut could leave
        // the store's name on an incomplete file.
        if (::fsync(file.get()) != 0) return failed();
        if (hook) hook(WriteStep::Flushed);
        if (::rename(draft.c_str(), storePath.c_str()) != 0) return failed();
        if (hook) hook(WriteStep::Renamed);
        // The rename itself is made to last; were this lost, a power cut
        // could bring back the old store, which is still whole.
        const font_file::Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.isOpen()) ::fsync(folder.get());
        return WriteResult::Written;
    } catch (...) {
        // Nothing may leave a noexcept function, so whatever is thrown above, usually for lack of
        // memory, ends as this one result.
        return WriteResult::OutOfMemory;
    }
}

}  // namespace quelldex::facts
