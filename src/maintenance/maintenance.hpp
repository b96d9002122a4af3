// The library's maintenance interface: all that the quelldex tool needs of
// the library beside the public header. The tool answers `match` and `list`
// through the public header, from the library that clients load; what it
// reads and writes besides goes through here: the profile's maintenance
// calls, the rules by which a start-up reads the registrations, the one font
// reader, and the name cache. The tool compiles against this header and the
// public one alone (tools/CMakeLists.txt), so what it reports follows the
// library's own rules, each written once below this folder.
//
// Failures are answers, as in the platform: a call that reads or writes the
// profile returns false when it could not, and profileLastFault() says why.
// Calls that make strings may throw std::bad_alloc.
#pragma once

// The platform's profile calls for tools, as the platform declares them. Its
// profile headers name only each other, so they compile here without the
// library's source folder on the include path.
#include "../platform/profile_maintenance.hpp"
// The one-descriptor file reader through which fonts are read: the tool
// reads the programs it checks the same way, never through a mapping.
#include "../platform/read_only_file.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quelldex::maintenance {

// ---- The profile ---------------------------------------------------------

using platform::HINI_USERPROFILE;
using platform::keyListRoom;  // 0: a key the library's key list cannot hold
using platform::kSingleCallLockWaits;
using platform::ProfileFault;
using platform::ProfileSession;
using platform::ProfileState;
using platform::ProfileWriteTransaction;
using platform::StoredKey;
using platform::profileDamaged;
using platform::profileDeleteApp;
using platform::profileDeleteKey;
using platform::profileDeleteKeysNotIn;
using platform::profileDeleteStoredKey;
using platform::profileFormDifference;
using platform::profileLastFault;
using platform::profileListKeys;
using platform::profileListStoredKeys;
using platform::profilePath;
using platform::profileReadStoredValue;
using platform::profileSetLockWaits;
using platform::profileState;
using platform::profileWriteData;

// The value of the text key `key` as bytes, or nothing when the key has
// none, as readServedValue() reads it. False when the profile cannot be
// read: a foreign or unusable file too.
bool readValue(const char* app, const std::string& key, std::optional<std::string>& value);

// ---- Files read through one descriptor ----------------------------------

using platform::FileKind;
using platform::kStatusBlockSize;
using platform::ReadOnlyFile;

// ---- The registrations ---------------------------------------------------

// The profile application of the registrations: a font's key, its path.
extern const char* const kFontsApp;
// The bytes of key names a start-up reads: the names that do not fit whole
// are not served.
extern const std::size_t kKeyListSize;
// The longest path a start-up serves.
extern const std::size_t kLongestServedPath;

// Why a start-up does not serve a registration.
enum class Unserved {
    No,           // it does: the key is read, and the value names a file
    PastKeyList,  // the start-up's key list has no room for its key
    DataKey,      // its key is stored as data, which no lookup names
    LongPath,     // its value, or the path it completes to, is longer than a start-up reads
};

struct Registration {
    std::string key;
    std::string path;    // the value as registered, up to its first NUL
    Unserved unserved = Unserved::No;
    bool dataKey = false;  // the key is stored as data (another tool's)
    bool served() const noexcept { return unserved == Unserved::No; }
    StoredKey storedKey() const { return {key, !dataKey}; }
};

// The registrations in the order a start-up enumerates them, each marked
// with whether it serves it (the font file aside: one that cannot be read
// is left out too). False when the profile cannot be read; in a damaged
// one, a value that cannot be read is empty, as for a start-up.
bool readRegistrations(std::vector<Registration>& registrations);

// The value of a stored key as a start-up reads it: one on a damaged page
// is none. False when the profile cannot be read.
bool readServedValue(const char* app, const StoredKey& key, std::optional<std::string>& value);

// For each key, in order, whether a start-up reaches it: only text keys
// whose names fit the key list whole, each with its NUL, are served. A key
// stored as data is listed, and takes its room, but no lookup names it; an
// empty name (or one holding a NUL) cannot be listed at all.
std::vector<bool> servedKeys(const std::vector<StoredKey>& keys);

// The file a start-up opens for a registered value: a value beginning with a
// backslash gets the boot drive's letter and a colon in front, and a metrics
// file ".OFM" (any case) is read from its outline file ".PFB".
std::string registeredFile(const std::string& value);

// ---- Font files ------------------------------------------------------------

// A font as the library holds it.
struct Font {
    std::string family, style;   // as FreeType gave them, within the record's fields
    std::string record;          // the name cache's record a start-up would write for it
};

struct FontRead {
    bool usable = false;
    bool unreadable = false;  // not usable because the file could not be opened,
                              // not for what it holds
    std::string reason;       // why not, in words, when not usable
    Font font;                // when usable
};

// Starts the font reader for the rest of the process; true when it runs.
bool startFontReader() noexcept;

// Reads face 0 of the file at `path` (already the file a start-up opens) as
// a start-up does, with the reader started.
FontRead readFont(const std::string& path);

// The library's case rule: ASCII letters upper-cased, every other byte kept.
std::string upperCased(std::string text);

// The font's family and style as the library compares them: upper-cased and
// joined by a NUL.
std::string faceOf(const Font& font);

// ---- Matching's style classes ---------------------------------------------

// A match tells only bold from not bold, and italic from not italic. A
// request asks for bold when its weight is above kBoldWeightsAbove
// (FC_WEIGHT_MEDIUM), for italic when its slant is above 0.
extern const int kBoldWeightsAbove;
bool weightAsksForBold(int weight) noexcept;
bool slantAsksForItalic(int slant) noexcept;
// A font is italic when its style name (in any case) says ITALIC, and not
// for OBLIQUE.
bool styleIsItalic(const std::string& style);

// ---- Matching's stand-ins -------------------------------------------------

// The families a request is served from when no registered font has its
// family, in the order of the rule: COURIER, HELVETICA, TIMES NEW ROMAN.
std::vector<std::string> standInFamilies();

// The stand-in for a request whose family (in any case; none: nothing)
// no registered font has, by the library's rule: COURIER for a monospaced
// request, HELVETICA when the family says SANS or SWISS, else TIMES NEW
// ROMAN. A font stands in when its family contains that name.
std::string standInFamily(const std::optional<std::string>& family, bool monospaced);

// ---- The name cache --------------------------------------------------------

// The profile application of the name cache: one record per registration
// key.
extern const char* const kCacheApp;

// The font the next start-up holds for `registration`: from its cache record
// while that is fresh, else read from the file it opens (with the reader
// started); nothing when that file cannot be read. False when the profile
// cannot be read.
bool registeredFont(const Registration& registration, std::optional<Font>& font);

// Writes `font` as registered under `key` at `path`, with the cache record a
// start-up would write, so that the next one opens no font file.
bool writeRegistration(const std::string& key, const std::string& path, const Font& font) noexcept;

// Removes the registration under `key` and its cache record (a compact key
// may later name another font), each in the key's stored form. False when
// the registration could not be removed; the record's removal is not
// checked.
bool removeRegistration(const StoredKey& key) noexcept;

enum class RecordState {
    Fresh,     // the next start-up reuses it
    Stale,     // its file changed, or the key's registration opens another one
    Missing,   // its file has no status
    Invalid,   // the value is not a record
};

struct CachedRecord {
    RecordState state = RecordState::Invalid;
    std::string path, family, style;   // as stored, when not invalid
};

// A cached value as the name cache reads it, judged against the value
// registered under the same key (null when the key is not registered: then
// by its file alone).
CachedRecord describeCachedRecord(const std::string& value, const std::string* registeredValue);

}  // namespace quelldex::maintenance
