// The facts store: one file beside the profile ("<profile>.facts") that
// holds the facts of every font read so far, so that each font file is read
// once, whatever process asks. docs/facts-store.md gives the format and the
// rules; in short:
// - fixed-width little-endian fields and a checksum, so that every word size
//   and byte order reads what another wrote, and damage is seen;
// - replaced whole: a writer writes "<store>.new", flushes it and renames it
//   over the store, so a reader (who takes no lock) reads the old facts or
//   the new, never a mix, and a killed writer leaves the old;
// - writers one at a time, under a lock on "<store>.lock"; a writer that
//   cannot have the lock soon, or cannot write the folder, writes nothing
//   (the store is only an optimisation: the facts are read again);
// - bounded: at most kMaxStoredFonts fonts and kMaxStoreBytes bytes; a file
//   that is larger, or damaged in any way, is read as an empty store.
#pragma once

#include "facts/font_facts.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quelldex::facts {

inline constexpr std::size_t kMaxStoredFonts = 8192;
inline constexpr std::uint64_t kMaxStoreBytes = 64 << 20;
// The longest text a store holds (a path, a name); facts with a longer one
// are not stored, and are read again each time.
inline constexpr std::size_t kMaxStoredText = 4096;

// The store beside the profile at `profilePath`: "<profilePath>.facts";
// empty for an empty path. Throws std::bad_alloc.
std::string storePathFor(const std::string& profilePath);

// The store's bytes for `entries`, in order, leaving out facts that cannot
// be stored (a text longer than kMaxStoredText) and stopping before the
// bounds. Throws std::bad_alloc.
std::vector<unsigned char> encodeStore(std::span<const FontFacts* const> entries);

// The facts in a store's bytes, appended to `out`; false, with `out` as it
// was, for bytes that are no whole, undamaged store within the bounds. Facts
// whose languages were worked out under another language table get them
// worked out again from their charset. Never reads outside `bytes`. Throws
// std::bad_alloc.
bool decodeStore(std::span<const unsigned char> bytes, std::vector<FontFacts>& out);

// Rewrites the header's length and checksum to fit `bytes` as they are, for
// the tests and the fuzz target, which make damaged stores that the
// checksum alone would turn away. Bytes shorter than a header are left as
// they are.
void resealStore(std::vector<unsigned char>& bytes) noexcept;

// The facts in the store at `storePath`: none when it is missing, cannot be
// read, or is damaged. Takes no lock. Throws std::bad_alloc.
std::vector<FontFacts> readStore(const std::string& storePath);

// The steps of a write, for the tests that stop a writer at each.
enum class WriteStep { Locked, Opened, HalfWritten, Written, Flushed, Renamed };
using WriteStepHook = void (*)(WriteStep);

enum class WriteResult {
    Written,
    Busy,       // another writer held the lock past the wait
    Unwritable, // the folder or the file refused the write (read-only, full, no permission)
    OutOfMemory,
};

// Replaces the store at `storePath` with `entries` followed by the facts the
// store holds of other files, as far as those files are still as they were
// (each looked at once) and the bounds allow. Under the writers' lock, which
// it waits for at most a quarter of a second. `hook`, when given, is called
// at each step.
WriteResult writeStore(const std::string& storePath, std::span<const FontFacts* const> entries,
                       WriteStepHook hook = nullptr) noexcept;

}  // namespace quelldex::facts
