// A facts store file as any process of the user, or a damaged disk, may
// leave it, read as every process reads it at its first use of the facts.
//
// Input: the file's bytes, read twice: as they are, where the checksum
// turns nearly everything away, and resealed (the length and checksum made
// to fit), so that the reading of every count, offset and value is reached.
// Whatever is accepted must hold what the reader promises.
#include "facts/facts_store.hpp"
#include "facts/language_table.hpp"

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

using namespace quelldex;

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void checkWhatWasRead(const std::vector<facts::FontFacts>& read) {
    check(read.size() <= facts::kMaxStoredFonts);
    std::unordered_set<std::string> paths;
    for (const facts::FontFacts& facts : read) {
        check(!facts.path.empty() && facts.path.size() <= facts::kMaxStoredText);
        check(paths.insert(facts.path).second);
        check(std::isfinite(facts.weight) && std::isfinite(facts.width));
        for (std::size_t i = 0; i < facts.charset.size(); ++i) {
            check(facts.charset[i].index <= 0x10FF);
            check(i == 0 || facts.charset[i - 1].index < facts.charset[i].index);
            bool any = false;
            for (std::uint32_t word : facts.charset[i].bits) any |= word != 0;
            check(any);
        }
        for (std::size_t i = 0; i < facts.languages.size(); ++i) {
            check(facts.languages[i] < facts::languageTable().size());
            check(i == 0 || facts.languages[i - 1] < facts.languages[i]);
        }
        check(facts.isFont || (facts.charset.empty() && facts.languages.empty() && facts.family.empty()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) facts::resealStore(bytes);
        std::vector<facts::FontFacts> read;
        if (facts::decodeStore(bytes, read)) {
            checkWhatWasRead(read);
            // What was read is written back as it was.
            std::vector<const facts::FontFacts*> entries;
            for (const facts::FontFacts& facts : read) entries.push_back(&facts);
            std::vector<facts::FontFacts> again;
            check(facts::decodeStore(facts::encodeStore(entries), again) && again.size() == read.size());
        } else {
            check(read.empty());
        }
    }
    return 0;
}
