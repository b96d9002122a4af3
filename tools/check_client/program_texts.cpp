#include "check_client/program_texts.hpp"

#include "check_client/address_references.hpp"

#include <elf.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace quelldex::tool {

namespace {

// Of each string, its first and last bytes are kept, as many as the
// longest text a query can hold; the middle of a long string is never
// needed.
constexpr std::size_t kKept = 64;
// Of each text, the places where it ends a longer string, whose addresses
// are then looked for: beyond this many (a program full of messages
// ending in "file"), the rest are not.
constexpr std::size_t kMostTailsEach = 1u << 12;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

struct Wanted {
    std::string text;
    bool anyCase;
    bool matches(const unsigned char* bytes) const {
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((anyCase ? lower(bytes[i]) : bytes[i]) != static_cast<unsigned char>(text[i])) return false;
        return true;
    }
};

struct Tail {
    std::uint64_t address;
    std::size_t wanted;  // index into the wanted texts
};

// A prefix or a mark of the query, and the strings found with it.
struct Prefix {
    std::string text;
    std::set<std::string> seen;
    std::size_t places = 0;
};

// The strings of the read-only data, fed in pieces, each matched against
// the wanted texts by its last two bytes first, so that most strings cost a
// lookup in a bit table.
class StringMatcher {
public:
    explicit StringMatcher(const TextQuery& query) : placed_(query.placed) {
        for (const std::string& text : query.exact) add(text, false);
        for (const std::string& text : query.anyCase) add(text, true);
        for (const std::string& prefix : query.prefixes) {
            if (prefix.empty() || prefix.size() > kLongestPrefixed) continue;
            prefixesByFirstByte_[static_cast<unsigned char>(prefix[0])].push_back(prefixes_.size());
            prefixes_.push_back({prefix, {}});
        }
        for (const std::string& mark : query.marks)
            if (!mark.empty() && mark.size() < kLongestPrefixed) marks_.push_back({mark, {}});
    }

    void feed(const unsigned char* bytes, std::size_t count, std::uint64_t address) {
        const unsigned char *at = bytes, *end = bytes + count;
        while (at < end) {
            if (length_ == 0) {
                while (at < end && *at == 0) ++at;  // runs of padding cost one test a byte
                if (at == end) break;
                start_ = address + static_cast<std::uint64_t>(at - bytes);
            }
            const auto* nul = static_cast<const unsigned char*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
            if (!nul) {  // the string goes on in the next piece
                append(at, static_cast<std::size_t>(end - at));
                break;
            }
            const auto count = static_cast<std::size_t>(nul - at);
            if (length_ == 0) {  // the whole string is here: matched where it lies
                finish(at, at + count, count);
            } else {
                append(at, count);
                finish(head_, tail_ + tailLength_, length_);
            }
            length_ = 0, tailLength_ = 0;
            at = nul + 1;
        }
    }
    // The end of a section: a string without its NUL is no C string.
    void endSection() { length_ = 0, tailLength_ = 0; }

    // What was found: the texts that stood whole, and the places where the
    // others ended longer strings.
    TextsFound found() const {
        TextsFound result = found_;
        for (std::size_t i = 0; i < wanted_.size(); ++i)
            if (wholeFound_[i]) result.texts.insert(wanted_[i].text);
        for (const Prefix& prefix : prefixes_) result.prefixed[prefix.text];  // each prefix has its list
        for (const Prefix& mark : marks_) result.prefixed[mark.text];
        if (placed_)
            for (const Tail& tail : tails) result.places.push_back({tail.address, wanted_[tail.wanted].text, ""});
        for (std::size_t i = 0; i < wanted_.size(); ++i)
            if (tailCounts_[i] > kMostTailsEach || placeCounts_[i] > kMostTailsEach) result.crowded.insert(wanted_[i].text);
        return result;
    }
    std::vector<Tail> tails;
    const std::vector<Wanted>& wanted() const { return wanted_; }

private:
    static unsigned keyOf(unsigned char last, unsigned char beforeLast) { return lower(last) << 8 | lower(beforeLast); }

    void add(const std::string& text, bool anyCase) {
        if (text.size() < 2 || text.size() > kKept) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned key = keyOf(bytes[text.size() - 1], bytes[text.size() - 2]);
        endings_.set(key);
        byEnding_[key].push_back(wanted_.size());
        if (anyCase) byFirstByte_[bytes[0]].push_back(wanted_.size());
        wanted_.push_back({text, anyCase});
        tailCounts_.push_back(0);
        placeCounts_.push_back(0);
        wholeFound_.push_back(false);
    }

    void append(const unsigned char* bytes, std::size_t count) {
        if (length_ < kKept) std::memcpy(head_ + length_, bytes, std::min<std::size_t>(count, kKept - length_));
        if (count >= kKept) {
            std::memcpy(tail_, bytes + count - kKept, kKept);
            tailLength_ = kKept;
        } else {
            const std::size_t keep = std::min(tailLength_, kKept - count);
            std::memmove(tail_, tail_ + tailLength_ - keep, keep);
            std::memcpy(tail_ + keep, bytes, count);
            tailLength_ = keep + count;
        }
        length_ += count;
    }

    // A string of `length` bytes whose first bytes are at `head` and whose
    // last end at `end` (at least kKept of each, or the whole string).
    void finish(const unsigned char* head, const unsigned char* end, std::uint64_t length) {
        if (length <= kLongestPrefixed)
            for (const std::size_t index : prefixesByFirstByte_[head[0]]) prefixed(prefixes_[index], head, length, 0);
        // A mark ends the string with its version: looked for before the
        // digits and dots that end it, so that most strings cost a test.
        if (!marks_.empty() && isDigit(end[-1])) {
            const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(length, kKept));
            const unsigned char* const window = end - kept;
            const unsigned char* version = end - 1;
            while (version > window && (isDigit(version[-1]) || version[-1] == '.')) --version;
            for (Prefix& mark : marks_) {
                const std::size_t size = mark.text.size();
                if (static_cast<std::size_t>(version - window) < size ||
                    std::memcmp(version - size, mark.text.data(), size) != 0)
                    continue;
                const auto from = static_cast<std::size_t>(version - size - window);
                prefixed(mark, version - size, kept - from, length - kept + from);
            }
        }
        if (length < 2) return;
        if (!byFirstByte_[lower(head[0])].empty()) patternFamily(head, std::min<std::uint64_t>(length, kKept));
        const unsigned key = keyOf(end[-1], end[-2]);
        if (!endings_.test(key)) return;
        for (const std::size_t index : byEnding_[key]) {
            const Wanted& text = wanted_[index];
            if (length < text.text.size() || !text.matches(end - text.text.size())) continue;
            if (length == text.text.size()) {
                wholeFound_[index] = true;
                place(start_, index);
            } else if (tailCounts_[index]++ < kMostTailsEach) {
                tails.push_back({start_ + length - text.text.size(), index});
            }
        }
    }

    // A text of any case that begins a pattern in the interface's text
    // form, followed by its properties ("monospace:size=12") or its point
    // sizes ("Sans-10"): a name a program parses asks for that family.
    void patternFamily(const unsigned char* head, std::size_t kept) {
        for (const std::size_t index : byFirstByte_[lower(head[0])]) {
            const std::size_t size = wanted_[index].text.size();
            if (size + 1 >= kept || !wanted_[index].matches(head)) continue;
            const unsigned char next = head[size];
            if (next == ':' || (next == '-' && head[size + 1] >= '0' && head[size + 1] <= '9')) {
                wholeFound_[index] = true;
                place(start_, index);
            }
        }
    }

    // The rest of a string (`length` bytes at `head`, `into` bytes from its
    // start) that may begin with the prefix.
    void prefixed(Prefix& prefix, const unsigned char* head, std::uint64_t length, std::uint64_t into) {
        if (length < prefix.text.size() || std::memcmp(head, prefix.text.data(), prefix.text.size()) != 0) return;
        std::string whole(reinterpret_cast<const char*>(head), static_cast<std::size_t>(length));
        std::vector<std::string>& strings = found_.prefixed[prefix.text];
        if (prefix.seen.size() < kMostPrefixed && prefix.seen.insert(whole).second) strings.push_back(whole);
        if (placed_ && prefix.seen.count(whole) && prefix.places++ < kMostTailsEach)
            found_.places.push_back({start_ + into, std::move(whole), prefix.text});
    }

    // Where a text stands whole, for a placed query.
    void place(std::uint64_t address, std::size_t index) {
        if (placed_ && ++placeCounts_[index] <= kMostTailsEach)
            found_.places.push_back({address, wanted_[index].text, ""});
    }

    bool placed_;
    std::vector<Prefix> prefixes_, marks_;
    std::vector<std::size_t> prefixesByFirstByte_[256];
    std::vector<std::size_t> byFirstByte_[256];  // the wanted texts of any letter case, by their first byte
    TextsFound found_;  // the prefixed strings and the places; the texts are in wholeFound_
    std::vector<Wanted> wanted_;
    std::vector<std::size_t> tailCounts_, placeCounts_;  // by wanted text
    std::vector<bool> wholeFound_;         // by wanted text
    std::bitset<1u << 16> endings_;
    std::unordered_map<unsigned, std::vector<std::size_t>> byEnding_;
    unsigned char head_[kKept] = {}, tail_[kKept] = {};
    std::size_t tailLength_ = 0;
    std::uint64_t length_ = 0, start_ = 0;
};

bool readOnlyData(const ElfSection& section) {
    return section.type == SHT_PROGBITS && (section.flags & SHF_ALLOC) &&
           !(section.flags & (SHF_WRITE | SHF_EXECINSTR));
}

}  // namespace

bool holdsAny(const ElfFile& elf, const std::vector<std::string>& needles) {
    std::size_t longest = 0;
    for (const std::string& needle : needles) longest = std::max(longest, needle.size());
    if (longest == 0) return false;
    bool found = false;
    std::uint64_t budget = elf.size();
    for (const ElfSection& section : elf.sections()) {
        if (found || !readOnlyData(section)) continue;
        // Pieces overlap by a needle less a byte: none is cut in two unseen.
        elf.readPieces(section, longest - 1, budget, [&](const unsigned char* bytes, std::size_t count, std::uint64_t) {
            for (const std::string& needle : needles)
                found = found || memmem(bytes, count, needle.data(), needle.size()) != nullptr;
        });
    }
    return found;
}

TextsFound findTexts(const ElfFile& elf, const TextQuery& query) {
    // On the heap: its tables are larger than a stack frame should be.
    const auto matcher = std::make_unique<StringMatcher>(query);
    std::uint64_t budget = elf.size();
    for (const ElfSection& section : elf.sections()) {
        if (!readOnlyData(section)) continue;
        elf.readPieces(section, 0, budget, [&](const unsigned char* bytes, std::size_t count, std::uint64_t address) {
            matcher->feed(bytes, count, address);
        });
        matcher->endSection();
    }

    // The texts seen only as the end of a longer string: found when the
    // program refers to where they begin. A placed query has the
    // references of every place, for its reader, and its tails' places
    // only where they are referred to.
    TextsFound found = matcher->found();
    std::vector<std::uint64_t> addresses;
    for (const Tail& tail : matcher->tails)
        if (!found.texts.count(matcher->wanted()[tail.wanted].text)) addresses.push_back(tail.address);
    if (query.placed)
        for (const TextPlace& place : found.places) addresses.push_back(place.address);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    AddressReferences references = addressReferences(elf, addresses);
    for (const Tail& tail : matcher->tails)
        if (references.holds(tail.address)) found.texts.insert(matcher->wanted()[tail.wanted].text);
    if (query.placed) {
        std::set<std::uint64_t> tailAddresses;
        for (const Tail& tail : matcher->tails) tailAddresses.insert(tail.address);
        std::erase_if(found.places, [&](const TextPlace& place) {
            return place.prefix.empty() && tailAddresses.count(place.address) && !references.holds(place.address);
        });
        found.references = std::move(references);
    }
    return found;
}

}  // namespace quelldex::tool
