// The texts a program holds in its read-only data (its string literals, in
// .rodata and the sections like it), searched for the few that tell how it
// uses the interface: object names such as "style", family names such as
// "monospace", and the mark the porting library leaves in a program built
// with it.
#pragma once

#include "check_client/address_references.hpp"
#include "check_client/elf_file.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quelldex::tool {

struct TextQuery {
    std::vector<std::string> exact;    // each found when a string equals it, byte for byte
    // Lower case; found when a string equals it in any ASCII letter case,
    // or when a string is a pattern in the interface's text form whose
    // family it is ("monospace:size=12", "Sans-10").
    std::vector<std::string> anyCase;
    // Each found when a string begins with it: the whole string is kept,
    // if it is no longer than kLongestPrefixed bytes, each once, at most
    // kMostPrefixed of them for each prefix.
    std::vector<std::string> prefixes;
    // Each found when a string ends with it and a version (digits and
    // dots), within its last kLongestPrefixed bytes, and kept from there:
    // a mark the linker may lay right after other printable bytes.
    std::vector<std::string> marks;
    // Whether to give every place where a text or a prefixed string
    // stands (TextsFound::places) and where the program refers to each
    // (TextsFound::references), for a reader that decides itself which of
    // them the program's own code refers to, and what for.
    bool placed = false;
};

inline constexpr std::size_t kLongestPrefixed = 64;
inline constexpr std::size_t kMostPrefixed = 1024;

struct TextPlace {
    std::uint64_t address;  // where the program refers to it: its first byte
    std::string text;       // the query's text, or the whole prefixed string
    std::string prefix;     // the prefix it begins with; empty: a text of the query
};

struct TextsFound {
    std::set<std::string> texts;  // the query's texts found, as the query spells them
    // By prefix (or mark), the strings that begin with it, in the order of
    // the file.
    std::map<std::string, std::vector<std::string>> prefixed;
    // With TextQuery::placed: every place of a text the query names (a
    // string of its own, the family of a pattern, or the end of a longer
    // string that the program refers to, at most a few thousand of each)
    // and of a prefixed string; the texts that stand in more places than
    // that; and where the program refers to each place.
    std::vector<TextPlace> places;
    std::set<std::string> crowded;
    AddressReferences references;
};

// Searches every section that is allocated, holds bytes, and is neither
// writable nor executable, for NUL-terminated strings. A text counts as
// found when a string equals it, or when a longer string ends with it and
// the program refers to the address where it begins (the linker keeps one
// copy of "size" and "pixelsize": see address_references.hpp). Reads at
// most the file's size of data, in pieces, so sections that a damaged
// table makes overlap are not read over and over; keeps of each string
// only what the query can match. Throws ToolError when the file ends early.
TextsFound findTexts(const ElfFile& elf, const TextQuery& query);

// Whether the same sections hold any of `needles` anywhere, as bytes: a
// quick look, at the speed of a byte search, before a search of strings.
bool holdsAny(const ElfFile& elf, const std::vector<std::string>& needles);

}  // namespace quelldex::tool
