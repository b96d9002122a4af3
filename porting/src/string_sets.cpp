// FcStrSet: texts in the order they were added, each once, copied in;
// counted references, one of which each list over the set holds, so that a
// set handed out with a list (FcConfigGetFontDirs) lives as long as the list.
// A null set reads as the empty one; calls that change a set refuse null.
#include "string_sets.hpp"

#include "c_boundary.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <unistd.h>

namespace quelldex::porting {

namespace {

struct StrSet {
    std::atomic<int> references{1};
    std::vector<std::string> texts;
};

struct StrList {
    StrSet* set;
    std::size_t next = 0;
};

StrSet* own(FcStrSet* set) { return reinterpret_cast<StrSet*>(set); }
FcStrSet* handle(StrSet* set) { return reinterpret_cast<FcStrSet*>(set); }

void release(StrSet* set) {
    if (set && set->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete set;
}

const char* chars(const FcChar8* s) { return reinterpret_cast<const char*>(s); }

bool contains(const StrSet* set, std::string_view text) {
    return set && std::find(set->texts.begin(), set->texts.end(), text) != set->texts.end();
}

// `path` as an absolute file name: a leading "~" is $HOME, a relative path
// is read from the working folder, and "//", "." and ".." are resolved as
// names. Null when "~" leads and HOME is unset, or the working folder is
// unknown. Throws std::bad_alloc.
std::unique_ptr<std::string> absoluteFileName(std::string_view path) {
    std::string whole;
    if (!path.empty() && path.front() == '~') {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return nullptr;
        whole = home;
        whole += path.substr(1);
    } else if (!path.empty() && path.front() == '/') {
        whole = path;
    } else {
        std::string folder(256, '\0');
        while (!::getcwd(folder.data(), folder.size())) {
            if (errno != ERANGE) return nullptr;
            folder.resize(folder.size() * 2);
        }
        folder.resize(std::strlen(folder.c_str()));
        whole = folder + "/" + std::string(path);
    }
    std::vector<std::string_view> names;
    std::string_view rest = whole;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    auto result = std::make_unique<std::string>();
    for (std::string_view name : names) {
        *result += '/';
        *result += name;
    }
    if (result->empty()) *result = "/";
    return result;
}

}  // namespace

FcStrSet* stringSetOf(const std::vector<std::string>& texts) {
    auto set = std::make_unique<StrSet>();
    for (const std::string& text : texts)
        if (!contains(set.get(), text)) set->texts.push_back(text);
    return handle(set.release());
}

}  // namespace quelldex::porting

using namespace quelldex::porting;

extern "C" FcStrSet* FcStrSetCreate(void) noexcept {
    return atBoundary([] { return handle(new StrSet); }, static_cast<FcStrSet*>(nullptr));
}

extern "C" void FcStrSetDestroy(FcStrSet* set) noexcept { release(own(set)); }

extern "C" FcBool FcStrSetMember(FcStrSet* set, const FcChar8* s) noexcept {
    return s && contains(own(set), chars(s)) ? FcTrue : FcFalse;
}

// Equal when each holds every text of the other; the order is not compared.
extern "C" FcBool FcStrSetEqual(FcStrSet* sa, FcStrSet* sb) noexcept {
    const StrSet* a = own(sa);
    const StrSet* b = own(sb);
    const std::size_t countA = a ? a->texts.size() : 0, countB = b ? b->texts.size() : 0;
    if (countA != countB) return FcFalse;
    for (std::size_t i = 0; i < countA; ++i)
        if (!contains(b, a->texts[i])) return FcFalse;
    return FcTrue;
}

// A text the set holds already is not added again; that is no failure.
extern "C" FcBool FcStrSetAdd(FcStrSet* set, const FcChar8* s) noexcept {
    if (!set || !s) return FcFalse;
    return atBoundary(
        [&] {
            if (!contains(own(set), chars(s))) own(set)->texts.emplace_back(chars(s));
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcBool FcStrSetAddFilename(FcStrSet* set, const FcChar8* s) noexcept {
    if (!set || !s) return FcFalse;
    return atBoundary(
        [&] {
            const std::unique_ptr<std::string> name = absoluteFileName(chars(s));
            if (!name) return FcFalse;
            if (!contains(own(set), *name)) own(set)->texts.push_back(*name);
            return FcTrue;
        },
        FcFalse);
}

extern "C" FcBool FcStrSetDel(FcStrSet* set, const FcChar8* s) noexcept {
    if (!set || !s) return FcFalse;
    std::vector<std::string>& texts = own(set)->texts;
    const auto found = std::find(texts.begin(), texts.end(), std::string_view(chars(s)));
    if (found == texts.end()) return FcFalse;
    texts.erase(found);
    return FcTrue;
}

// The list holds a reference to the set, dropped by FcStrListDone.
extern "C" FcStrList* FcStrListCreate(FcStrSet* set) noexcept {
    if (!set) return nullptr;
    return atBoundary(
        [set] {
            auto* list = new StrList{own(set)};
            own(set)->references.fetch_add(1, std::memory_order_relaxed);
            return reinterpret_cast<FcStrList*>(list);
        },
        static_cast<FcStrList*>(nullptr));
}

// The texts point into the set: valid until the text is removed from it or
// the set is gone.
extern "C" FcChar8* FcStrListNext(FcStrList* list) noexcept {
    StrList* walk = reinterpret_cast<StrList*>(list);
    if (!walk || walk->next >= walk->set->texts.size()) return nullptr;
    return reinterpret_cast<FcChar8*>(walk->set->texts[walk->next++].data());
}

extern "C" void FcStrListFirst(FcStrList* list) noexcept {
    if (list) reinterpret_cast<StrList*>(list)->next = 0;
}

extern "C" void FcStrListDone(FcStrList* list) noexcept {
    StrList* walk = reinterpret_cast<StrList*>(list);
    if (!walk) return;
    release(walk->set);
    delete walk;
}
