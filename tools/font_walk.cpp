#include "font_walk.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quelldex::tool {

namespace fs = std::filesystem;

std::vector<std::string> filesBelow(const std::string& folder, std::string& error) {
    std::vector<std::string> files;
    std::error_code walkError;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, walkError);
    for (; !walkError && walk != fs::recursive_directory_iterator(); walk.increment(walkError)) {
        std::error_code kindError;
        if (!walk->is_directory(kindError)) files.push_back(walk->path().string());
    }
    if (walkError) error = walkError.message();
    const auto withoutExtension = [](const std::string& file) {
        const fs::path path(file);
        return (path.parent_path() / path.stem()).string();
    };
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(files.size());
    for (std::string& file : files) keyed.emplace_back(withoutExtension(file), std::move(file));
    std::sort(keyed.begin(), keyed.end());
    files.clear();
    for (auto& [stem, file] : keyed) files.push_back(std::move(file));
    return files;
}

std::vector<std::string> systemFontFolders() {
    std::vector<std::string> candidates = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        candidates.push_back(std::string(home) + "/.local/share/fonts");
        candidates.push_back(std::string(home) + "/.fonts");
    }
    std::vector<std::string> folders;
    for (const std::string& folder : candidates) {
        std::error_code error;
        if (fs::is_directory(folder, error)) folders.push_back(folder);
    }
    return folders;
}

}  // namespace quelldex::tool
