#include "catalogue/register_font.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/font_face.hpp"
#include "catalogue/free_type.hpp"
#include "catalogue/registered_path.hpp"
#include "platform/file_status.hpp"
#include "platform/profile.hpp"
#include "platform/text.hpp"

#include <cstring>

namespace quelldex::catalogue {

bool statusUnchanged(const FontRecord& record,
                     const unsigned char status[platform::kStatusBlockSize]) noexcept {
    return platform::statusTime(record.status) == platform::statusTime(status) &&
           platform::statusSize(record.status) == platform::statusSize(status);
}

bool buildFontRecord(FontRecord& record, const char* path) noexcept {
    // The status is read before the file is opened: only a regular file is
    // ever handed to FreeType (opening a FIFO would block start-up), and a
    // file that changes while it is read then leaves a record that is
    // already stale, so the next start-up reads it again.
    unsigned char status[platform::kStatusBlockSize];
    if (platform::queryFileStatus(path, status) != platform::FileKind::Regular) return false;

    FontFace font;
    const unsigned long failuresBefore = freeTypeAllocationFailures();
    if (font.open(globalState().ftLibrary, path) != 0) return false;
    // A face opened while memory ran short may lack names the file has; it
    // is left out rather than cached nameless, and read again next time.
    if (freeTypeAllocationFailures() != failuresBefore) return false;

    const FT_Face face = font.face();
    copyIntoField(record.path, kPathFieldSize, path);
    std::memcpy(record.status, status, sizeof status);
    if (face->family_name) copyIntoField(record.family, kNameFieldSize, face->family_name);
    if (face->style_name) copyIntoField(record.style, kNameFieldSize, face->style_name);
    return true;
}

namespace {

// A font must not vanish because the profile could not be written: the
// write's failure is not an answer the start-up acts on.
void writeToCache(const char* key, const FontRecord& record) noexcept {
    platform::profileWriteData(platform::HINI_USERPROFILE, kCacheApp, key, &record, sizeof record);
}

}  // namespace

void CacheWriteBack::add(const char* key, CatalogueEntry* entry) noexcept {
    try {
        pending_.push_back({key, entry});
    } catch (...) {
        writeToCache(key, entry->record);
        upperCaseNames(*entry);
    }
}

void CacheWriteBack::flush() noexcept {
    for (const Pending& pending : pending_) {
        writeToCache(pending.key, pending.entry->record);
        upperCaseNames(*pending.entry);
    }
    pending_.clear();
}

void registerFont(const char* key, char* path, CatalogueEntry* staged, CacheWriteBack& writeBack) noexcept {
    mapMetricsToOutline(path);
    // A longer path cannot be stored whole in the record; cut short it would
    // name another file.
    if (std::strlen(path) >= kPathFieldSize) return;

    FontRecord unstaged;
    FontRecord& record = staged ? staged->record : unstaged;
    bool cached = staged != nullptr;
    if (!staged) {
        std::memset(&record, 0, sizeof record);
        std::size_t length = sizeof record;
        cached = platform::profileQueryData(platform::HINI_USERPROFILE, kCacheApp, key, &record, &length) &&
                 length == sizeof record;
        // Whatever the query left (a whole record, part of a value of another
        // length, or nothing) came from outside and is kept only within bounds.
        terminateFields(record);
    }

    bool reuse = false;
    if (cached) {
        unsigned char status[platform::kStatusBlockSize];
        const platform::FileKind kind = platform::queryFileStatus(path, status);
        if (kind == platform::FileKind::Unreadable) return;  // cache kept for when it returns
        reuse = kind == platform::FileKind::Regular && std::strcmp(record.path, path) == 0 &&
                statusUnchanged(record, status);
    }
    if (!reuse && !buildFontRecord(record, path)) return;

    CatalogueEntry* entry = staged;
    if (!entry) {
        entry = allocateEntry();
        if (!entry) {
            // Left out of this catalogue, but read: the next start-up need not read it again.
            if (!reuse) writeToCache(key, record);
            return;
        }
        entry->record = record;
    }
    linkEntry(entry);
    if (reuse)
        upperCaseNames(*entry);
    else
        writeBack.add(key, entry);
}

}  // namespace quelldex::catalogue
