// A cached record value, as any program that can write the profile may
// leave it, fed to the start-up's registration of one font.
//
// Input: the value's bytes. When it is a whole record whose path field
// begins with '@', the path is replaced by the fixture font's, and an
// all-zero status block by the file's own, so that seeds can describe a
// record that start-up reuses.
#include "fuzz_support.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/name_cache.hpp"
#include "platform/file_status.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace quelldex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::Fixture& fixture = fuzzing::fixture();
    const std::string& font = fixture.fonts[0];
    std::vector<std::uint8_t> value(data, data + size);
    if (size == sizeof(catalogue::FontRecord) && value[0] == '@') {
        catalogue::FontRecord record;
        std::memcpy(&record, value.data(), sizeof record);
        std::memset(record.path, 0, sizeof record.path);
        std::memcpy(record.path, font.c_str(), font.size());
        const unsigned char zeros[platform::kStatusBlockSize] = {};
        if (std::memcmp(record.status, zeros, sizeof zeros) == 0) platform::queryFileStatus(font.c_str(), record.status);
        std::memcpy(value.data(), &record, sizeof record);
    }
    {
        fuzzing::ProfileWriter writer;
        writer.put("PM_Fonts", "F", font.data(), font.size(), true);
        writer.put(catalogue::kCacheApp, "F", value.data(), value.size(), false);
    }

    if (FcInit() != FcTrue) std::abort();
    int entries = 0;
    for (const catalogue::CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next, ++entries) {
        // Whatever the value held, the entry's texts end within their fields.
        if (strnlen(entry->record.path, sizeof entry->record.path) == sizeof entry->record.path ||
            strnlen(entry->record.family, sizeof entry->record.family) == sizeof entry->record.family ||
            strnlen(entry->record.style, sizeof entry->record.style) == sizeof entry->record.style)
            std::abort();
        FcPattern* request = FcPatternCreate();
        FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(entry->record.family));
        FcResult result;
        FcPatternDestroy(FcFontMatch(nullptr, request, &result));
        FcPatternDestroy(request);
    }
    if (entries > 1) std::abort();
    FcFini();
    return 0;
}
