#include "catalogue/warm_start.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/name_cache.hpp"
#include "catalogue/registrations.hpp"
#include "platform/file_status.hpp"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quelldex::catalogue {

namespace {

// The payload: the number of fonts, then each font in catalogue order as
// its file's size (4 bytes) and modification time (8), and its path, family
// and style (as the catalogue holds them, upper-cased), each ended by NUL.
// Little-endian, as the records are.
constexpr std::size_t kCountSize = 4;
constexpr std::size_t kStatusSize = 12;

void putNumber(std::vector<unsigned char>& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putText(std::vector<unsigned char>& out, const char* field, std::size_t size) {
    const std::size_t length = strnlen(field, size - 1);
    out.insert(out.end(), field, field + length);
    out.push_back('\0');
}

std::uint64_t number(const unsigned char* at, std::size_t bytes) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

// Reads one text of the payload into a field of `size` bytes: false when it
// has no NUL before the payload's end or is longer than the field holds.
bool takeText(const unsigned char*& at, const unsigned char* end, char* field, std::size_t size) noexcept {
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    if (!nul) return false;
    const std::size_t length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - at);
    if (length >= size) return false;
    std::memcpy(field, at, length + 1);
    at += length + 1;
    return true;
}

// Fills the catalogue from the payload; false at the first font that is not
// fresh, or a payload that does not read as a whole.
bool fill(const unsigned char* payload, std::size_t size) noexcept {
    const unsigned char* const end = payload + size;
    if (size < kCountSize) return false;
    // No more fonts than the key list can name (a name and its NUL each):
    // a file that says otherwise is not one a start-up wrote.
    const std::uint64_t count = number(payload, kCountSize);
    if (count > kKeyListSize / 2) return false;
    const unsigned char* at = payload + kCountSize;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(end - at) < kStatusSize) return false;
        CatalogueEntry* const entry = allocateEntry();
        if (!entry) return false;
        FontRecord& record = entry->record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(record.status + platform::kStatusSizeOffset, at, 4);
        std::memcpy(record.status + platform::kStatusTimeOffset, at + 4, 8);
        at += kStatusSize;
        if (!takeText(at, end, record.path, kPathFieldSize) || !takeText(at, end, record.family, kNameFieldSize) ||
            !takeText(at, end, record.style, kNameFieldSize))
            return false;
        // The registration opens this path still: the profile is as it was.
        if (freshness(record, nullptr) != Freshness::Fresh) return false;
        linkEntry(entry);
    }
    return at == end;
}

}  // namespace

bool serveWarmStart() noexcept {
    platform::WarmStart start;
    if (!platform::readWarmStart(&start)) return false;
    if (fill(start.payload, start.size)) return true;
    releaseCatalogue();
    return false;
}

void keepWarmStart(const platform::ProfileStamp& stamp) noexcept {
    try {
        std::vector<unsigned char> payload;
        std::uint32_t count = 0;
        for (const CatalogueEntry* entry = catalogueHead(); entry; entry = entry->next) ++count;
        payload.reserve(kCountSize + count * (kStatusSize + 96));
        putNumber(payload, count, kCountSize);
        for (const CatalogueEntry* entry = catalogueHead(); entry; entry = entry->next) {
            const FontRecord& record = entry->record;
            payload.insert(payload.end(), record.status + platform::kStatusSizeOffset,
                           record.status + platform::kStatusSizeOffset + 4);
            payload.insert(payload.end(), record.status + platform::kStatusTimeOffset,
                           record.status + platform::kStatusTimeOffset + 8);
            putText(payload, record.path, kPathFieldSize);
            putText(payload, record.family, kNameFieldSize);
            putText(payload, record.style, kNameFieldSize);
        }
        platform::writeWarmStart(stamp, payload.data(), payload.size());
    } catch (...) {
        // Memory ran short: the next start-up reads the profile.
    }
}

}  // namespace quelldex::catalogue
