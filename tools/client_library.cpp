#include "client_library.hpp"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quelldex::tool {

namespace {

// The object that defines `function`; empty when the dynamic linker cannot say.
std::string objectDefining(void* function) {
    Dl_info info{};
    if (dladdr(function, &info) == 0 || !info.dli_fname) return "";
    return info.dli_fname;
}

void ownFunction() {}

// Whether a folder of LD_LIBRARY_PATH holds `path` (an empty entry names
// the current folder, as the dynamic linker reads it).
bool throughLibraryPath(const std::filesystem::path& path) {
    const char* variable = std::getenv("LD_LIBRARY_PATH");
    if (!variable) return false;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::string_view entries = variable;
    for (;;) {
        const std::size_t end = std::min(entries.find_first_of(":;"), entries.size());
        const std::string_view entry = entries.substr(0, end);
        std::error_code error;
        if (std::filesystem::equivalent(entry.empty() ? "." : std::filesystem::path(entry), folder, error))
            return true;
        if (end == entries.size()) return false;
        entries.remove_prefix(end + 1);
    }
}

}  // namespace

std::string describeClientLibrary() {
    const std::string library = objectDefining(reinterpret_cast<void*>(&FcInit));
    if (library.empty()) return "libquelldex";
    if (library == objectDefining(reinterpret_cast<void*>(&ownFunction))) return "libquelldex, linked into the tool";
    // An empty or relative folder of the search path gives a relative name,
    // of the folder the tool started in (it changes to no other).
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(library, error).lexically_normal();
    if (error) path = library;
    return path.string() + (throughLibraryPath(path) ? " (found through LD_LIBRARY_PATH)" : "");
}

}  // namespace quelldex::tool
