// register and unregister: the font installer's part, writing "PM_Fonts".
#include "commands.hpp"

#include "font_probe.hpp"
#include "profile_access.hpp"

#include "platform/profile.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace quelldex::tool {

namespace {

namespace fs = std::filesystem;
using platform::HINI_USERPROFILE;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

void reportRefusal(const std::string& path, const std::string& reason) {
    std::cerr << "quelldex: cannot register " << quoted(path) << ": " << reason << '\n';
}

// The files an argument names: a file itself, or every entry below a folder
// that is not a folder, in sorted order so that registration order (which
// decides ties in matching) does not depend on the file system. Entries the
// walk cannot read are refused here.
std::vector<std::string> filesOf(const std::string& argument, bool& refused) {
    std::error_code error;
    if (!fs::is_directory(argument, error)) return {argument};
    std::vector<std::string> files;
    fs::recursive_directory_iterator walk(argument, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code kindError;
        if (!walk->is_directory(kindError)) files.push_back(walk->path().string());
    }
    if (error) {
        reportRefusal(argument, "cannot read the folder: " + error.message());
        refused = true;
    }
    // A file's name without its extension decides first, so that a family's
    // plain face ("DejaVuSans.ttf") comes before its styles
    // ("DejaVuSans-Bold.ttf"): among equally good answers the library picks
    // the one registered first.
    const auto withoutExtension = [](const std::string& file) {
        const fs::path path(file);
        return (path.parent_path() / path.stem()).string();
    };
    std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
        const std::string stemA = withoutExtension(a), stemB = withoutExtension(b);
        return stemA != stemB ? stemA < stemB : a < b;
    });
    return files;
}

// The key a font is registered under when none is given: its family and
// style joined by a space, or the file's name when the face names neither.
std::string keyFor(const ProbeResult& font, const std::string& path) {
    std::string key = font.family;
    if (!font.style.empty()) key += (key.empty() ? "" : " ") + font.style;
    return key.empty() ? fs::path(path).stem().string() : key;
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// Registers one file; false when it is refused.
bool registerFile(const std::string& given, const std::optional<std::string>& chosenKey, bool replace) {
    const std::string path = absolutePath(given);
    if (path.size() > kLongestServedPath) {
        reportRefusal(given, "the path has " + std::to_string(path.size()) +
                                 " characters; the library reads at most " + std::to_string(kLongestServedPath));
        return false;
    }
    // What the library will open: a metrics file stands for its outline file.
    const std::string opened = openedPath(path);
    const ProbeResult font = probeFont(opened);
    if (!font.usable) {
        reportRefusal(given, opened == path ? font.reason : quoted(opened) + ": " + font.reason);
        return false;
    }
    const std::string key = chosenKey.value_or(keyFor(font, path));
    const std::optional<std::string> existing = readValue(kFontsApp, key);
    if (existing == path) {
        std::cout << "already registered " << quoted(key) << ": " << path << '\n';
        return true;
    }
    if (existing && !replace) {
        std::cerr << "quelldex: not registering " << quoted(path) << ": the key " << quoted(key)
                  << " already names " << quoted(*existing) << " (give --replace to replace it)\n";
        return false;
    }
    if (!platform::profileWriteString(HINI_USERPROFILE, kFontsApp, key.c_str(), path.c_str()))
        throw ToolError(kNothingFound, "cannot write the profile " + quoted(platform::profilePath()));
    if (existing) std::cout << "replaced " << quoted(key) << ": " << *existing << " -> " << path << '\n';
    else std::cout << "registered " << quoted(key) << ": " << path << '\n';
    return true;
}

// Registrations past the library's key list are silently ignored by every
// client; the tool is where a user can learn of it.
void warnAboutUnservedKeys() {
    std::string unserved;
    for (const Registration& registration : registrations())
        if (!registration.served) unserved += (unserved.empty() ? "" : ", ") + quoted(registration.key);
    if (!unserved.empty())
        std::cerr << "quelldex: warning: the registrations' key names no longer fit the library's "
                  << kKeyListSize << "-byte key list; it will not serve " << unserved << '\n';
}

}  // namespace

ExitStatus registerCommand(const RegisterOptions& options) {
    if (options.key) {
        std::error_code error;
        if (options.paths.size() != 1 || fs::is_directory(options.paths.front(), error))
            throw ToolError(kUsageError, "--key names one font file, not several or a folder");
        if (options.key->empty()) throw ToolError(kUsageError, "--key must not be empty");
    }
    requireUsableProfile();
    bool refused = false;
    for (const std::string& argument : options.paths)
        for (const std::string& file : filesOf(argument, refused))
            if (!registerFile(file, options.key, options.replace)) refused = true;
    warnAboutUnservedKeys();
    return refused ? kNothingFound : kDone;
}

ExitStatus unregisterCommand(const std::vector<std::string>& keys) {
    requireUsableProfile();
    bool unknown = false;
    for (const std::string& key : keys) {
        if (platform::profileDeleteKey(HINI_USERPROFILE, kFontsApp, key.c_str())) {
            std::cout << "unregistered " << quoted(key) << '\n';
        } else if (!readValue(kFontsApp, key)) {
            std::cerr << "quelldex: unknown key " << quoted(key) << '\n';
            unknown = true;
        } else {
            throw ToolError(kNothingFound, "cannot write the profile " + quoted(platform::profilePath()));
        }
    }
    return unknown ? kNothingFound : kDone;
}

}  // namespace quelldex::tool
