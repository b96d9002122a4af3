// Font files and their cached records, for the tool; see maintenance.hpp.
#include "maintenance/maintenance.hpp"

#include "catalogue/family_index.hpp"
#include "catalogue/font_reader.hpp"
#include "catalogue/name_cache.hpp"
#include "support/text.hpp"

#include <cstring>

namespace quelldex::maintenance {

namespace {

using catalogue::FontRecord;
using Cause = catalogue::FontReadFailure::Cause;

// `failure.code` has a different meaning for each cause: an errno value for CannotOpen, FreeType's
// own error number for FreeType.
std::string describe(const catalogue::FontReadFailure& failure) {
    switch (failure.cause) {
        case Cause::CannotOpen: return std::strerror(failure.code);
        case Cause::NotRegularFile: return "not a regular file";
        case Cause::FreeType:
            // The lookup may return null, and a std::string cannot be made from null, so the bare
            // number is reported then.
            if (const char* text = catalogue::describeFreeTypeError(failure.code)) return text;
            return "FreeType error " + std::to_string(failure.code);
        case Cause::OutOfMemory: return "out of memory";
        case Cause::ChangedWhileRead: return "the file changed while it was read";
    }
    return "unreadable";
}

Font fontOf(const FontRecord& record) {
    // The explicit length copies the whole record, NUL bytes included, while family and style each
    // end at their first NUL.
    return {record.family, record.style, std::string(reinterpret_cast<const char*>(&record), sizeof record)};
}

// The library's font reader, for the rest of the process, stopped at its
// exit.
class Reader {
public:
    ~Reader() { reader.stop(); }
    catalogue::FontReader reader;
};
// Separate from the reader in theCatalogue(), so fonts read here never enter the catalogue.
Reader process;

}  // namespace

bool startFontReader() noexcept { return process.reader.start(); }

// Does not start the reader itself: before startFontReader() has succeeded, every font comes back
// unusable, with `unreadable` false.
FontRead readFont(const std::string& path) {
    const catalogue::FontReader& reader = process.reader;
    FontRead read;
    FontRecord record;
    // A rebuild keeps what the record held of a name the face lacks, so it must begin empty.
    std::memset(&record, 0, sizeof record);
    catalogue::FontReadFailure failure;
    read.usable = reader.running() && reader.buildFontRecord(record, path.c_str(), &failure);
    if (read.usable) read.font = fontOf(record);
    else read.reason = reader.running() ? describe(failure) : "the font reader is not started";
    // Only a failed open counts: a directory, or a file FreeType rejects, is unusable but not
    // `unreadable`.
    read.unreadable = !read.usable && reader.running() && failure.cause == Cause::CannotOpen;
    return read;
}

std::string upperCased(std::string text) {
    upperCaseInPlace(text.data());
    return text;
}

// The NUL keeps the border between the names: "AB" with "C" differs from "A" with "BC". Compare
// results as whole strings, since c_str() would seem to end after the family.
std::string faceOf(const Font& font) { return upperCased(font.family) + '\0' + upperCased(font.style); }

// True with `font` empty means the profile was read but the font file was not usable; the reason
// from readFont() is dropped.
bool registeredFont(const Registration& registration, std::optional<Font>& font) {
    font.reset();
    std::optional<std::string> value;
    if (!readServedValue(kCacheApp, registration.storedKey(), value)) return false;
    const std::string opened = registeredFile(registration.path);
    FontRecord record;
    // Passing `opened` rejects a record left from an earlier path under the same key, even if that
    // older file is unchanged.
    if (value && catalogue::decodeCachedRecord(value->data(), value->size(), record) &&
        catalogue::freshness(record, opened.c_str()) == catalogue::Freshness::Fresh) {
        font = fontOf(record);
        return true;
    }
    // The rebuilt record goes only to the caller; the name cache is not updated here.
    FontRead read = readFont(opened);
    if (read.usable) font = std::move(read.font);
    return true;
}

CachedRecord describeCachedRecord(const std::string& value, const std::string* registeredValue) {
    CachedRecord cached;
    FontRecord record;
    // The state is still Invalid here, its default, and the texts are empty.
    if (!catalogue::decodeCachedRecord(value.data(), value.size(), record)) return cached;
    cached.path = record.path;
    cached.family = record.family;
    cached.style = record.style;
    const std::string opened = registeredValue ? registeredFile(*registeredValue) : std::string();
    // Null, not an empty path, stands for an unregistered key: an empty path would be compared
    // with the record's.
    switch (catalogue::freshness(record, registeredValue ? opened.c_str() : nullptr)) {
        case catalogue::Freshness::Fresh: cached.state = RecordState::Fresh; break;
        case catalogue::Freshness::Stale: cached.state = RecordState::Stale; break;
        case catalogue::Freshness::Missing: cached.state = RecordState::Missing; break;
    }
    return cached;
}

// The header's extern declaration gives this const external linkage; without it the name would be
// local to this file.
const int kBoldWeightsAbove = catalogue::kBoldWeightsAbove;

// Slant 0 asks for no italic, so the weight alone decides.
bool weightAsksForBold(int weight) noexcept { return catalogue::requestedStyleClass(weight, 0) & catalogue::kBold; }

bool slantAsksForItalic(int slant) noexcept { return catalogue::requestedStyleClass(0, slant) & catalogue::kItalic; }

bool styleIsItalic(const std::string& style) {
    return catalogue::styleClassOf(upperCased(style).c_str()) & catalogue::kItalic;
}

std::vector<std::string> standInFamilies() {
    return {std::begin(catalogue::kStandInNames), std::end(catalogue::kStandInNames)};
}

// No family is passed on as null, distinct from an empty name. "My Sans", not monospaced, becomes
// "MY SANS" and gives HELVETICA.
std::string standInFamily(const std::optional<std::string>& family, bool monospaced) {
    const std::optional<std::string> upper = family ? std::optional<std::string>(upperCased(*family)) : std::nullopt;
    const catalogue::StandIn standIn = catalogue::standInFor(upper ? upper->c_str() : nullptr, monospaced);
    // The enumerator is the index, so StandIn and kStandInNames must keep the same order.
    return catalogue::kStandInNames[static_cast<std::size_t>(standIn)];
}

}  // namespace quelldex::maintenance
