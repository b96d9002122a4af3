#include "font_reading.hpp"

#include "profile_access.hpp"
#include "tool_error.hpp"

#include "catalogue/font_reader.hpp"
#include "catalogue/name_cache.hpp"
#include "support/text.hpp"

#include <cstring>

namespace quelldex::tool {

namespace {

using Cause = catalogue::FontReadFailure::Cause;

std::string describe(const catalogue::FontReadFailure& failure) {
    switch (failure.cause) {
        case Cause::CannotOpen: return std::strerror(failure.code);
        case Cause::NotRegularFile: return "not a regular file";
        case Cause::FreeType:
            if (const char* text = catalogue::describeFreeTypeError(failure.code)) return text;
            return "FreeType error " + std::to_string(failure.code);
        case Cause::OutOfMemory: return "out of memory";
        case Cause::ChangedWhileRead: return "the file changed while it was read";
    }
    return "unreadable";
}

// The library's font reader, started once for the tool's life.
class Reader {
public:
    Reader() noexcept { reader_.start(); }
    ~Reader() { reader_.stop(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    const catalogue::FontReader& get() const noexcept { return reader_; }

private:
    catalogue::FontReader reader_;
};

}  // namespace

FontRead readFont(const std::string& path) {
    static const Reader reader;
    if (!reader.get().running()) throw ToolError(kNothingFound, "FreeType could not be started");
    FontRead read;
    std::memset(&read.record, 0, sizeof read.record);
    catalogue::FontReadFailure failure;
    read.usable = reader.get().buildFontRecord(read.record, path.c_str(), &failure);
    if (!read.usable) read.reason = describe(failure);
    return read;
}

std::optional<catalogue::FontRecord> registeredRecord(const Registration& registration) {
    const std::string opened = openedPath(registration.path);
    catalogue::FontRecord record;
    if (const std::optional<std::string> value = readValue(catalogue::kCacheApp, registration.key);
        value && catalogue::decodeCachedRecord(value->data(), value->size(), record) &&
        catalogue::freshness(record, opened.c_str()) == catalogue::Freshness::Fresh)
        return record;
    FontRead font = readFont(opened);
    if (!font.usable) return std::nullopt;
    return font.record;
}

std::string faceOf(const catalogue::FontRecord& record) {
    catalogue::FontRecord names = record;
    catalogue::terminateFields(names);
    upperCaseInPlace(names.family);
    upperCaseInPlace(names.style);
    return std::string(names.family) + '\0' + names.style;
}

}  // namespace quelldex::tool
