// A private user profile for one test: a temporary folder holding the
// profile file and the test's fonts. QUELLDEX_PROFILE points at it for the
// fixture's lifetime, so no test ever reads or writes the real profile.
#pragma once

#include "truetype_writer.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quelldex::testing {

using Bytes = std::vector<unsigned char>;

inline constexpr const char* kFontsApp = "PM_Fonts";
inline constexpr const char* kCacheApp = "PM_Fonts_FontConfig_Cache_v1.0";

// What the catalogue holds for one font.
struct CatalogueFont {
    std::string path, family, style;
    bool operator==(const CatalogueFont&) const = default;
};
void PrintTo(const CatalogueFont& font, std::ostream* out);

class TestProfile {
public:
    TestProfile();
    ~TestProfile();  // stops the library, restores the environment, removes the folder
    TestProfile(const TestProfile&) = delete;
    TestProfile& operator=(const TestProfile&) = delete;

    const std::string& folder() const { return folder_; }
    const std::string& file() const { return file_; }
    std::string pathOf(const std::string& name) const { return folder_ + "/" + name; }

    // Writes a fixture font into the folder and returns its path.
    std::string addFont(const std::string& name, const FontNames& names);
    // addFont + a "PM_Fonts" registration under `key`.
    std::string installFont(const std::string& key, const std::string& name, const FontNames& names);

    // Direct access to the profile file through SQLite, bypassing the
    // library; the first write creates the table as the sqlite3 shell would.
    void registerFont(const std::string& key, const std::string& path) { putText(kFontsApp, key, path); }
    void putText(const std::string& app, const std::string& key, const std::string& text);
    void putData(const std::string& app, const std::string& key, const Bytes& data);
    void remove(const std::string& app, const std::string& key);
    std::optional<Bytes> value(const std::string& app, const std::string& key) const;
    std::vector<std::string> keys(const std::string& app) const;

private:
    void put(const std::string& app, const std::string& key, const void* data, std::size_t size, bool text);

    std::string folder_, file_;
    std::optional<std::string> savedProfileVariable_;
};

// Runs `body` in a child process whose permission bits bind: as root, the
// child first hands the profile's folder to an unprivileged user and
// becomes that user. Expects the child's checks to pass.
void runUnprivileged(const TestProfile& profile, void (*body)(const TestProfile&));

// The catalogue as it stands, in order.
std::vector<CatalogueFont> catalogueFonts();

// The whole content of a file, for byte-identity checks.
Bytes readFile(const std::string& path);

// Sets a file's modification time (nanoseconds since the epoch).
void setModificationTime(const std::string& path, long long nanoseconds);
long long modificationTime(const std::string& path);

}  // namespace quelldex::testing
