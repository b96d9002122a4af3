// A folder of the benchmarks' own below the system's temporary folder,
// removed with all it holds when the object dies.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace quelldex::bench {

class TemporaryFolder {
public:
    // A new folder whose name starts with `name` ("quelldex-bench"). Throws
    // std::runtime_error when none can be made.
    explicit TemporaryFolder(const char* name) {
        std::string folder = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = folder;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quelldex::bench
