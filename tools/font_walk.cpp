/*
 * Collects the files below a folder by recursion, then sorts the whole list once at the end, since
 * folders hand out their entries in no fixed order. Read errors are gathered as text beside the
 * files instead of being thrown, so one closed folder does not end the walk.
 */
#include "font_walk.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quelldex::tool {

namespace fs = std::filesystem;

namespace {

// Lists `folder` into `walk`, then the folders below it in turn. When
// `folder` could not be read, whole or in part, `reason` says why; what was
// read of it is listed all the same.
void readFolder(const fs::path& folder, FolderWalk& walk, std::string& reason) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    std::vector<fs::path> folders;
    // A failed increment sets `error` and ends the loop, so the entries already listed stay in
    // `walk`.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code kindError;
        // symlink_status() looks at the link, not its target, so a linked folder is not entered
        // and a loop of links cannot trap the recursion. A link to a file is listed, and so is a
        // dangling one, for which is_directory() gives false.
        const fs::file_status own = entries->symlink_status(kindError);
        if (fs::is_directory(own)) folders.push_back(entries->path());
        else if (!fs::is_symlink(own) || !entries->is_directory(kindError)) walk.files.push_back(entries->path().string());
    }
    if (error) reason = error.message();
    for (const fs::path& below : folders) {
        std::string belowReason;
        readFolder(below, walk, belowReason);
        if (!belowReason.empty()) walk.unreadable.push_back({below.string(), belowReason});
    }
}

}  // namespace

FolderWalk walkFolder(const std::string& folder) {
    FolderWalk walk;
    readFolder(folder, walk, walk.error);
    const auto withoutExtension = [](const std::string& file) {
        const fs::path path(file);
        return (path.parent_path() / path.stem()).string();
    };
    // Sorting whole names would put "DejaVuSans-Bold.ttf" before "DejaVuSans.ttf", because '-'
    // sorts before '.'. Without extensions "DejaVuSans" is a prefix of "DejaVuSans-Bold" and comes
    // first. Equal stems, such as a.otf and a.ttf, are ordered by the full path.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(walk.files.size());
    for (std::string& file : walk.files) keyed.emplace_back(withoutExtension(file), std::move(file));
    std::sort(keyed.begin(), keyed.end());
    walk.files.clear();
    for (auto& [stem, file] : keyed) walk.files.push_back(std::move(file));
    return walk;
}

std::vector<std::string> systemFontFolders() {
    std::vector<std::string> candidates = {"/usr/share/fonts", "/usr/local/share/fonts"};
    // With HOME unset or empty the user's folders are left out; an empty one would give "/.fonts"
    // at the root.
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
