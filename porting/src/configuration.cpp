// Configurations, as inert objects: there is one set of fonts, the
// registered ones, and every configuration serves it. The objects count
// references as the wider interface's do, so that programs that create,
// share and destroy them run; the calls that need the fonts start the
// library when it has not started.
#include "c_boundary.hpp"
#include "lasting.hpp"
#include "served_fonts.hpp"
#include "start.hpp"
#include "string_sets.hpp"

#include "facts/font_facts.hpp"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace {

struct Configuration {
    int references = 1;
};

// The current configuration holds one reference of the porting library's
// own, dropped at FcFini; the system font set lives as long.
struct Current {
    std::mutex lock;
    Configuration* configuration = nullptr;
    FcFontSet* systemFonts = nullptr;
};

Current& current() { return quelldex::porting::lasting<Current>(); }

Configuration* own(FcConfig* config) { return reinterpret_cast<Configuration*>(config); }
FcConfig* handle(Configuration* config) { return reinterpret_cast<FcConfig*>(config); }

FcConfig* newConfiguration() {
    return quelldex::porting::atBoundary([] { return handle(new Configuration); }, static_cast<FcConfig*>(nullptr));
}

// Drops a reference that is not the current configuration's own.
void release(Configuration* config) {
    if (config && --config->references == 0) delete config;
}

// The current configuration, made when there is none; the caller holds the
// lock. Null when memory runs out.
Configuration* currentLocked(Current& state) {
    if (!state.configuration) state.configuration = own(newConfiguration());
    return state.configuration;
}

}  // namespace

using namespace quelldex::porting;

extern "C" FcConfig* FcInitLoadConfig(void) noexcept { return newConfiguration(); }

extern "C" FcConfig* FcInitLoadConfigAndFonts(void) noexcept {
    ensureStarted();
    return newConfiguration();
}

extern "C" FcBool FcInitBringUptoDate(void) noexcept { return FcTrue; }

extern "C" int FcGetVersion(void) noexcept { return FC_VERSION; }

extern "C" FcConfig* FcConfigCreate(void) noexcept { return newConfiguration(); }

extern "C" FcConfig* FcConfigGetCurrent(void) noexcept {
    ensureStarted();
    Current& state = current();
    std::lock_guard hold(state.lock);
    return handle(currentLocked(state));
}

extern "C" FcConfig* FcConfigReference(FcConfig* config) noexcept {
    if (!config) config = FcConfigGetCurrent();
    if (!config) return nullptr;
    // Under the lock FcConfigDestroy and FcConfigSetCurrent count under.
    Current& state = current();
    std::lock_guard hold(state.lock);
    ++own(config)->references;
    return config;
}

// The current configuration keeps the reference the porting library holds
// even when a program drops one too many: FcFini frees it.
extern "C" void FcConfigDestroy(FcConfig* config) noexcept {
    if (!config) return;
    Current& state = current();
    std::lock_guard hold(state.lock);
    Configuration* destroyed = own(config);
    if (destroyed == state.configuration && destroyed->references == 1) return;
    release(destroyed);
}

extern "C" FcBool FcConfigSetCurrent(FcConfig* config) noexcept {
    ensureStarted();
    if (!config) return FcTrue;
    Current& state = current();
    std::lock_guard hold(state.lock);
    if (own(config) == state.configuration) return FcTrue;
    ++own(config)->references;
    release(state.configuration);
    state.configuration = own(config);
    return FcTrue;
}

extern "C" FcBool FcConfigBuildFonts(FcConfig*) noexcept { return ensureStarted() ? FcTrue : FcFalse; }

// The registered fonts, listed once and kept until FcFini; the set belongs
// to the porting library. No program adds fonts of its own here, so the
// application set is null, as in the wider interface before one is added.
// When memory runs out (or the library cannot start) the answer is null and
// nothing is kept: the next call lists the fonts again.
extern "C" FcFontSet* FcConfigGetFonts(FcConfig*, FcSetName set) noexcept {
    // Read as the integer a C caller passed: any int may stand in an
    // FcSetName there, and in C++ one outside its enumerators is undefined.
    std::underlying_type_t<FcSetName> which;
    static_assert(sizeof which == sizeof set);
    std::memcpy(&which, &set, sizeof which);
    if (which != FcSetSystem || !ensureStarted()) return nullptr;
    Current& state = current();
    std::lock_guard hold(state.lock);
    if (!state.systemFonts) {
        FcPattern* everything = quelldex_porting_FcPatternCreate();
        if (!everything) return nullptr;
        state.systemFonts = quelldex_porting_FcFontList(nullptr, everything, nullptr);
        quelldex_porting_FcPatternDestroy(everything);
    }
    return state.systemFonts;
}

// The folders that hold the registered fonts, each once, in the order of
// the fonts (the system set's).
extern "C" FcStrList* FcConfigGetFontDirs(FcConfig* config) noexcept {
    return atBoundary(
        [config]() -> FcStrList* {
            const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
            if (!fonts) return nullptr;
            std::vector<std::string> folders;
            std::unordered_set<std::string> seen;
            for (int i = 0; i < fonts->nfont; ++i) {
                FcChar8* file = nullptr;
                if (quelldex_porting_FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                    continue;
                std::string folder(reinterpret_cast<const char*>(file));
                const std::size_t slash = folder.find_last_of('/');
                folder.resize(slash == std::string::npos ? 0 : slash == 0 ? 1 : slash);
                if (!folder.empty() && seen.insert(folder).second) folders.push_back(folder);
            }
            FcStrSet* set = stringSetOf(folders);
            FcStrList* list = FcStrListCreate(set);
            FcStrSetDestroy(set);  // the list holds the set
            return list;
        },
        static_cast<FcStrList*>(nullptr));
}

// Nothing is rescanned: the library serves the registrations as they stood
// when it started.
extern "C" int FcConfigGetRescanInterval(FcConfig*) noexcept { return 0; }

extern "C" FcBool FcConfigSetRescanInterval(FcConfig*, int) noexcept { return FcTrue; }

// Accepted and ignored: the library serves registered fonts alone, so a
// program's own fonts must be registered (`quelldex register`) to be found.
extern "C" FcBool FcConfigAppFontAddFile(FcConfig*, const FcChar8*) noexcept { return FcTrue; }

extern "C" FcBool FcConfigAppFontAddDir(FcConfig*, const FcChar8*) noexcept { return FcTrue; }

extern "C" void FcConfigAppFontClear(FcConfig*) noexcept {}

// Accepted and ignored: the library reads no configuration files.
extern "C" FcBool FcConfigParseAndLoad(FcConfig*, const FcChar8*, FcBool) noexcept { return FcTrue; }

extern "C" FcBool FcConfigParseAndLoadFromMemory(FcConfig*, const FcChar8*, FcBool) noexcept { return FcTrue; }

// No configuration holds rules to apply: the library's FcConfigSubstitute
// answers, for the font's side (FcMatchFont, with `p_pat`) as for the
// request's.
extern "C" FcBool FcConfigSubstituteWithPat(FcConfig* config, FcPattern* p, FcPattern*, FcMatchKind kind) noexcept {
    return quelldex_porting_FcConfigSubstitute(config, p, kind);
}

// Everything the porting library keeps for the running library goes before
// the library stops: the system font set, the current configuration's own
// reference, the served fonts' view and the facts read from font files.
extern "C" void quelldex_porting_FcFini(void) noexcept {
    stopStarted([] {
        {
            Current& state = current();
            std::lock_guard hold(state.lock);
            quelldex_porting_FcFontSetDestroy(state.systemFonts);
            state.systemFonts = nullptr;
            release(state.configuration);
            state.configuration = nullptr;
        }
        forgetServedFonts();
        quelldex::facts::forgetFacts();
        FcFini();
    });
}
