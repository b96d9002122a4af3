// A profile built from fuzz bytes: registrations, cache values and other
// applications' entries of any key, type and content, then a start-up.
//
// Input: entries until the bytes run out, each
//   [application: byte % 3 -> PM_Fonts, the cache, another]
//   [key: length byte, bytes]
//   [kind byte: bit 0 text rather than data; bit 1 a fixture font's path,
//    chosen by the next byte, rather than the value bytes]
//   [value: two length bytes, bytes]
#include "fuzz_support.hpp"

#include "catalogue/catalogue.hpp"
#include "catalogue/name_cache.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

using namespace quelldex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::Fixture& fixture = fuzzing::fixture();
    {
        fuzzing::ProfileWriter writer;
        fuzzing::Input input(data, size);
        static const std::string kApps[] = {"PM_Fonts", catalogue::kCacheApp, "PM_Other"};
        while (!input.empty()) {
            const std::string& app = kApps[input.byte() % 3];
            const std::string key = input.text(64);
            const std::uint8_t kind = input.byte();
            std::string value = (kind & 2) ? fixture.fonts[input.byte() % fixture.fonts.size()] : input.text(1000);
            writer.put(app, key, value.data(), value.size(), kind & 1);
        }
    }
    if (FcInit() != FcTrue) std::abort();
    FcPattern* request = FcPatternCreate();
    FcFontSet* all = FcFontList(nullptr, request, nullptr);
    int entries = 0;
    for (auto* entry = catalogue::catalogueHead(); entry; entry = entry->next) ++entries;
    if (!all || all->nfont != entries) std::abort();
    FcFontSetDestroy(all);
    FcPatternDestroy(request);
    FcFini();
    return 0;
}
