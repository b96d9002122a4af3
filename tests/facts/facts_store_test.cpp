// The facts store: what it keeps and gives back, when a fact is stale, what
// damage and hostile contents cost (time only), a writer killed at each
// step, a folder that cannot be written, and many processes at once.
#include "facts_fixture.hpp"

#include "facts/facts_store.hpp"
#include "facts/language_table.hpp"
#include "facts_keeper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quelldex::testing {
namespace {

using facts::FactsKeeper;
using facts::FontFacts;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives no bytes, the same as an empty one.
Bytes bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compares field by field without stopping at the first difference, so that one run names each
// field that was lost. A field added to FontFacts goes untested until it is compared here too.
void expectSameFacts(const FontFacts& a, const FontFacts& b) {
    EXPECT_EQ(a.path, b.path);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.modified, b.modified);
    EXPECT_EQ(a.isFont, b.isFont);
    EXPECT_EQ(a.family, b.family);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.fullName, b.fullName);
    EXPECT_EQ(a.postscriptName, b.postscriptName);
    EXPECT_EQ(a.fontFormat, b.fontFormat);
    EXPECT_EQ(a.otherFamilies, b.otherFamilies);
    EXPECT_EQ(a.otherStyles, b.otherStyles);
    EXPECT_EQ(a.charset, b.charset);
    EXPECT_EQ(a.languages, b.languages);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.slant, b.slant);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.spacing, b.spacing);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.hasFontVersion, b.hasFontVersion);
    EXPECT_EQ(a.fontVersion, b.fontVersion);
    EXPECT_EQ(a.outline, b.outline);
    EXPECT_EQ(a.scalable, b.scalable);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.symbol, b.symbol);
    EXPECT_EQ(a.variable, b.variable);
    EXPECT_EQ(a.hasOs2, b.hasOs2);
    EXPECT_EQ(a.familyClass, b.familyClass);
    EXPECT_EQ(a.panose, b.panose);
    EXPECT_EQ(a.weightClass, b.weightClass);
    EXPECT_EQ(a.widthClass, b.widthClass);
    EXPECT_EQ(a.fsSelection, b.fsSelection);
}

// A folder with a few fixture fonts of every kind the store holds: a
// Latin font, one past the BMP with whole pages, a symbol font, and a
// file that is no font.
class FactsStore : public ::testing::Test {
protected:
    void SetUp() override {
        FontClassification table;
        table.weightClass = 700;
        // The shift binds tighter than the or, so this is 0x0102: class 1 in the high byte,
        // subclass 2 in the low one.
        table.familyClass = 1 << 8 | 2;
        table.panose[1] = 3;
        // A 16.16 fixed-point number: 0x18000 / 0x10000 = 1.5.
        table.fontRevision = 0x00018000;
        // Four names, so that the font has a second family: the tests below expect "Latin" as its
        // family and "Latin Condensed" among its other families.
        files_.push_back(folder_.font("latin.ttf", {"Latin Condensed", "Bold", "Latin", "Condensed Bold"}, glyphsOf(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), table));
        std::u32string page;
        // 512 code points from U+4E00 fill pages 0x4E and 0x4F completely, and U+1F600 adds page
        // 0x1F6 with a single bit.
        for (char32_t c = 0x4E00; c < 0x4E00 + 512; ++c) page += c;
        files_.push_back(folder_.font("wide.ttf", {"Wide", "Regular"}, glyphsOf(page + U"\U0001F600", 1000)));
        FontGlyphs symbols = glyphsOf(U"\uF041\uF042");
        symbols.symbolMap = true;
        files_.push_back(folder_.font("symbol.ttf", {"Symbols", "Regular"}, symbols));
        files_.push_back(folder_.path("notes.txt"));
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before a keeper looks at it.
        std::ofstream(files_.back()) << "no font";
    }

    // The pointers lead into the strings of files_, so they hold only while files_ is left
    // unchanged.
    std::vector<const char*> paths() const {
        std::vector<const char*> all;
        for (const std::string& file : files_) all.push_back(file.c_str());
        return all;
    }

    // The facts of every file, read by a keeper of their own with no store.
    std::vector<FontFacts> readDirectly() const {
        // The facts belong to the keeper and go with it on return, hence the copies. Each answer
        // must be there, even the one for the file that is no font.
        FactsKeeper keeper("");
        std::vector<FontFacts> all;
        for (const FontFacts* facts : keeper.factsOf(paths())) all.push_back(*facts);
        return all;
    }

    FactsFolder folder_;
    std::vector<std::string> files_;
};

TEST_F(FactsStore, KeepsEveryFactAndIsReadWithoutOpeningAFont) {
    const std::vector<FontFacts> direct = readDirectly();
    {
        FactsKeeper first(folder_.store());
        first.factsOf(paths());
        // The text file counts as read too, and its facts are stored with isFont false, so that
        // later keepers need not open it again.
        EXPECT_EQ(first.filesRead(), files_.size());
        // The write happens inside factsOf, not when the keeper is destroyed, so its result can be
        // asked for here.
        ASSERT_EQ(first.lastWrite(), facts::WriteResult::Written);
    }
    // Stored in an order of the store's own.
    const std::vector<FontFacts> stored = facts::readStore(folder_.store());
    ASSERT_EQ(stored.size(), direct.size());
    for (const FontFacts& facts : direct) {
        SCOPED_TRACE(facts.path);
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const FontFacts& s) { return s.path == facts.path; });
        ASSERT_NE(found, stored.end());
        expectSameFacts(*found, facts);
    }
    // Another process's keeper: every fact from the store, no file read and
    // nothing written.
    FactsKeeper second(folder_.store());
    // The answers follow the order of the paths asked for, unlike the store's entries, so they can
    // be compared by position.
    const std::vector<const FontFacts*> again = second.factsOf(paths());
    EXPECT_EQ(second.filesRead(), 0u);
    // No result at all, as opposed to a failed one: this keeper had nothing new and did not try to
    // write.
    EXPECT_FALSE(second.lastWrite());
    for (std::size_t i = 0; i < again.size(); ++i) expectSameFacts(*again[i], direct[i]);
}

TEST_F(FactsStore, AFactIsStaleWhenItsFilesSizeOrTimeChanged) {
    FactsKeeper(folder_.store()).factsOf(paths());
    const std::string& latin = files_[0];
    struct Change {
        const char* what;
        std::function<void()> make;
        std::string family;
    };
    // A time with a part below the second, so that a store that kept whole seconds would be caught
    // when the next case adds one nanosecond.
    const long long time = 1700000000LL * 1000000000 + 123456789;
    // The cases build on each other: each starts from the font and the store that the one before
    // it left, so their order matters.
    const Change changes[] = {
        {"nothing", [] {}, "Latin"},
        {"the time alone, to the nanosecond", [&] { setModified(latin, time); }, "Latin"},
        {"another font of the same size and time, but for the time",
         [&] {
             writeTrueType(latin, {"Latim", "Bold"}, glyphsOf(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
             setModified(latin, time + 1);
         },
         "Latim"},
        {"the size alone",
         [&] {
             // Writing the font changes its time as well. Setting it back to the value of the case
             // before leaves the size as the only sign of a change.
             writeTrueType(latin, {"Latin Longer Name", "Bold"}, glyphsOf(U"ab"));
             setModified(latin, time + 1);
         },
         "Latin Longer Name"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        // A new keeper for each case, so that the facts can come only from the store or the file,
        // not from an earlier answer in memory.
        FactsKeeper keeper(folder_.store());
        const FontFacts* facts = keeper.factsOf(paths())[0];
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->family, change.family);
        // Only a change is read again; the first case reads nothing.
        EXPECT_EQ(keeper.filesRead(), std::string(change.what) == "nothing" ? 0u : 1u);
    }
}

TEST_F(FactsStore, DamageCostsOnlyTheReading) {
    FactsKeeper(folder_.store()).factsOf(paths());
    const Bytes whole = bytesOf(folder_.store());
    const std::vector<FontFacts> direct = readDirectly();
    std::vector<Bytes> damaged;
    // Flips one bit in every seventh byte, which touches the header as well as the entries.
    for (std::size_t at = 0; at < whole.size(); at += 7) {
        Bytes flipped = whole;
        flipped[at] ^= 0x20;
        damaged.push_back(flipped);
    }
    // Cuts the store at lengths 0, 5, 10 and so on. Length 0 is the empty file, which decodeStore
    // must refuse like the others.
    for (std::size_t length = 0; length < whole.size(); length += 5) damaged.emplace_back(whole.begin(), whole.begin() + length);
    // One byte too many must be refused as well: the contents have to end exactly where the file
    // does.
    Bytes longer = whole;
    longer.push_back(0);
    damaged.push_back(longer);
    for (const Bytes& bytes : damaged) {
        std::vector<FontFacts> out;
        ASSERT_FALSE(facts::decodeStore(bytes, out));
        EXPECT_TRUE(out.empty());
    }
    // A damaged store on disk: the facts are read again, and the store
    // written whole again.
    writeBytes(folder_.store(), damaged[3]);
    FactsKeeper keeper(folder_.store());
    const std::vector<const FontFacts*> facts = keeper.factsOf(paths());
    // One damaged byte costs the whole store: no entry of it is used, and each file is opened
    // again.
    EXPECT_EQ(keeper.filesRead(), files_.size());
    for (std::size_t i = 0; i < facts.size(); ++i) expectSameFacts(*facts[i], direct[i]);
    EXPECT_EQ(facts::readStore(folder_.store()).size(), files_.size());
}

// Offsets into a store of one entry, the Latin font's, as encodeEntry lays
// them out: header 48, the entry's length 4, the path's length 2.
struct Layout {
    std::size_t header = 48, entry = 48, path = 52;
};

TEST_F(FactsStore, HostileContentsWithAGoodChecksumAreRefused) {
    const std::vector<FontFacts> direct = readDirectly();
    const FontFacts& latin = direct[0];
    const FontFacts* one[] = {&latin};
    const Bytes good = facts::encodeStore(one);
    const Layout at;
    // From here the offsets follow the entry's layout field by field, because texts and lists have
    // no fixed length. A change to the order or width of a stored field must be made here too, or
    // the cases below would damage a different field from the one they name.
    const std::size_t afterPath = at.path + 2 + latin.path.size();
    const std::size_t names = afterPath + 8 + 8 + 1;  // size, time, isFont
    // Five texts follow, each a length of two bytes and then its characters.
    std::size_t numbers = names;
    for (const std::string* text :
         {&latin.family, &latin.style, &latin.fullName, &latin.postscriptName, &latin.fontFormat})
        numbers += 2 + text->size();
    // Skips weight 8, slant 4, width 8, spacing 4, index 4 and font version 4, which is 32 bytes.
    const std::size_t flags = numbers + 8 + 4 + 8 + 4 + 4 + 4;
    // Skips the flags 2, the family class 2, panose 10, and three numbers of two bytes: weight
    // class, width class and fsSelection.
    const std::size_t languages = flags + 2 + 2 + 10 + 6;
    // A count of two bytes, then two bytes for each language.
    const std::size_t pages = languages + 2 + 2 * latin.languages.size();
    // The page count, the page's index and its 32 bytes of bits. This holds for a font with one
    // page that is not full, since a full page is stored without its bits.
    const std::size_t otherNames = pages + 2 + 2 + 32;  // after its one page

    // The store keeps numbers with their low byte first. Writing them by shifts gives the same
    // bytes on a host of either byte order.
    auto put16 = [](Bytes& b, std::size_t where, unsigned v) {
        b[where] = static_cast<unsigned char>(v);
        b[where + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [](Bytes& b, std::size_t where, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[where + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    struct Hostile {
        const char* what;
        std::function<void(Bytes&)> make;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN is taken as an integer so that it too can be written low byte first, whatever the
    // host's order.
    std::uint64_t nanBits;
    std::memcpy(&nanBits, &nan, 8);
    // Each case changes one field of a good store. In the header, bytes 8 to 11 hold the format,
    // 12 to 15 the number of entries, and 20 to 23 the reading rules. The last page Unicode has is
    // 0x10FF, so page 0x1100 is the first one past it, and 0x2000 pages are more than the 0x1100
    // there can be.
    const Hostile cases[] = {
        {"more entries than the bounds", [&](Bytes& b) { put32(b, 12, 1u << 30); }},
        {"more entries than there are", [&](Bytes& b) { put32(b, 12, 2); }},
        {"an entry longer than the file", [&](Bytes& b) { put32(b, at.entry, 1u << 31); }},
        {"an entry's length that is not its own", [&](Bytes& b) { put32(b, at.entry, 60); }},
        {"a path past the end", [&](Bytes& b) { put16(b, at.path, 0xFFFF); }},
        {"a name past its entry", [&](Bytes& b) { put16(b, names, 4000); }},
        {"a weight that is no number",
         [&](Bytes& b) { for (int i = 0; i < 8; ++i) b[numbers + i] = static_cast<unsigned char>(nanBits >> (8 * i)); }},
        {"flags of nothing", [&](Bytes& b) { put16(b, flags, 0x8000); }},
        {"a language past the table", [&](Bytes& b) { put16(b, languages + 2, 0xFFFF); }},
        {"languages out of order",
         [&](Bytes& b) {
             put16(b, languages + 2, latin.languages[1]);
             put16(b, languages + 4, latin.languages[0]);
         }},
        {"more pages than Unicode has", [&](Bytes& b) { put16(b, pages, 0x2000); }},
        {"a page past U+10FFFF", [&](Bytes& b) { put16(b, pages + 2, 0x1100); }},
        {"an empty page", [&](Bytes& b) { std::memset(b.data() + pages + 4, 0, 32); }},
        {"more other families than a font keeps", [&](Bytes& b) { b[otherNames] = 200; }},
        {"an empty other family", [&](Bytes& b) { put16(b, otherNames + 1, 0); }},
        {"the format before other names were kept", [&](Bytes& b) { put32(b, 8, 1); }},
        {"other reading rules", [&](Bytes& b) { put32(b, 20, 1000); }},
        {"another kind of file", [&](Bytes& b) { b[0] = 'X'; }},
    };
    // The offsets and cases depend on these: swapping languages takes two of them, otherNames
    // counts on a single page, and the last name cases need an other family to damage.
    ASSERT_GT(latin.languages.size(), 1u);
    ASSERT_EQ(latin.charset.size(), 1u);
    ASSERT_EQ(latin.otherFamilies, std::vector<std::string>{"Latin Condensed"});
    {
        std::vector<FontFacts> out;
        // The unchanged store must decode, or the refusals below would prove nothing about the
        // changes.
        ASSERT_TRUE(facts::decodeStore(good, out));
    }
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        c.make(bytes);
        // Without a new checksum each case would be refused for the checksum alone, and the check
        // it is meant for would not be reached.
        facts::resealStore(bytes);
        std::vector<FontFacts> out;
        EXPECT_FALSE(facts::decodeStore(bytes, out));
        EXPECT_TRUE(out.empty());
    }
    // The same path twice.
    const FontFacts* twice[] = {&latin, &latin};
    std::vector<FontFacts> out;
    // encodeStore does not drop the second copy; it is decodeStore that refuses a store with a
    // path in it twice.
    EXPECT_FALSE(facts::decodeStore(facts::encodeStore(twice), out));
}

TEST_F(FactsStore, LanguagesOfAnotherTableAreWorkedOutAgain) {
    const std::vector<FontFacts> direct = readDirectly();
    FontFacts latin = direct[0];
    const std::vector<std::uint16_t> covered = latin.languages;
    // A value that differs from the right one, so that the test can tell languages worked out from
    // the charset from languages merely copied out of the store.
    latin.languages = {0};  // what another table might have said
    const FontFacts* one[] = {&latin};
    Bytes bytes = facts::encodeStore(one);
    // Byte 16 is the first of the identity. A different identity must not cost the whole store, as
    // a different format does: only the languages are replaced.
    bytes[16] ^= 1;  // the language table's identity
    facts::resealStore(bytes);
    std::vector<FontFacts> out;
    ASSERT_TRUE(facts::decodeStore(bytes, out));
    EXPECT_EQ(out[0].languages, covered);
}

TEST_F(FactsStore, HoldsAtMostItsBoundOfFonts) {
    // The vector has its full size from the start, so the pointers taken below stay good.
    std::vector<FontFacts> many(facts::kMaxStoredFonts + 5);
    std::vector<const FontFacts*> entries;
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i].path = "/fonts/" + std::to_string(i);
        entries.push_back(&many[i]);
    }
    FontFacts tooLong;
    tooLong.path = std::string(facts::kMaxStoredText + 1, 'x');
    // Put first on purpose: if it were stored, or took one of the places, the size or the first
    // path below would be wrong.
    entries.insert(entries.begin(), &tooLong);
    std::vector<FontFacts> out;
    ASSERT_TRUE(facts::decodeStore(facts::encodeStore(entries), out));
    ASSERT_EQ(out.size(), facts::kMaxStoredFonts);
    EXPECT_EQ(out.front().path, "/fonts/0");  // the one too long to store is left out
}

TEST_F(FactsStore, AWriterKeepsOtherFilesFreshFacts) {
    // Each keeper here is a temporary, gone at the end of its statement, so the two share nothing
    // but the store on disk.
    FactsKeeper(folder_.store()).factsOf(std::vector<const char*>{files_[0].c_str(), files_[1].c_str()});
    // The Latin font changes and the symbol font is read by another writer:
    // the store then holds the wide font's facts, still fresh, and the
    // symbol font's, not the Latin font's, which are stale.
    setModified(files_[0], 1000000000);
    // This keeper is not asked about the Latin font, and still must drop its entry: on writing,
    // the entries of other files are checked against their files.
    FactsKeeper(folder_.store()).factsOf(std::vector<const char*>{files_[2].c_str()});
    std::vector<std::string> held;
    for (const FontFacts& facts : facts::readStore(folder_.store())) held.push_back(facts.path);
    // The order is compared too: symbol.ttf comes before wide.ttf.
    EXPECT_EQ(held, (std::vector<std::string>{files_[2], files_[1]}));
}

// Runs `body` in a child process and gives its wait status.
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    // _exit ends the child here, without exit handlers and without a return into the test, where
    // the fixture would remove the folder the parent is still using.
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The hook is given nothing but the step, so the step to die at is passed through this global. It
// is set before the fork, and the child inherits it.
facts::WriteStep killAt;
void killHere(facts::WriteStep step) {
    // SIGKILL cannot be caught, so no destructor or handler of the writer gets to tidy up.
    if (step == killAt) raise(SIGKILL);
}

TEST_F(FactsStore, AWriterKilledAtAnyStepLeavesOldOrNew) {
    FactsKeeper(folder_.store()).factsOf(std::vector<const char*>{files_[0].c_str()});
    // The old store holds one font and the new one four, so the two can be told apart by their
    // number of entries.
    const Bytes old = bytesOf(folder_.store());
    const std::vector<FontFacts> direct = readDirectly();
    std::vector<const FontFacts*> everything;
    for (const FontFacts& facts : direct) everything.push_back(&facts);
    using facts::WriteStep;
    for (WriteStep step : {WriteStep::Locked, WriteStep::Opened, WriteStep::HalfWritten, WriteStep::Written,
                           WriteStep::Flushed, WriteStep::Renamed}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Puts the old store back, as the write at the end of the round before replaced it.
        writeBytes(folder_.store(), old);
        killAt = step;
        const int status = inChild([&] {
            facts::writeStore(folder_.store(), everything, killHere);
            return 0;
        });
        // Also shows that the step was reached: a writer that passed it by would have exited
        // normally with 0.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const std::vector<FontFacts> after = facts::readStore(folder_.store());
        // The rename is the moment of change: before it the old store must be there byte for byte,
        // after it the new one whole.
        if (step == WriteStep::Renamed) {
            EXPECT_EQ(after.size(), direct.size());
        } else {
            EXPECT_EQ(bytesOf(folder_.store()), old);
        }
        // The killed writer's lock went with it, and its draft is written
        // over: the next writer writes.
        EXPECT_EQ(facts::writeStore(folder_.store(), everything), facts::WriteResult::Written);
        EXPECT_EQ(facts::readStore(folder_.store()).size(), direct.size());
    }
}

// Makes `folder` read-only for this process: a read-only bind mount over it
// in a mount namespace of its own when root (whom permission bits do not
// bind), else its permission bits. False when neither can be had.
bool makeReadOnly(const std::string& folder) {
    // The permission bits outlast the child, since they belong to the folder and not to the
    // process. The fixture's destructor gives them back before it removes the folder.
    if (geteuid() != 0) return chmod(folder.c_str(), 0555) == 0;
    // The order matters. Making the mounts private first keeps the new one from spreading to the
    // parent's namespace. The folder is then bound onto itself, and made read-only in a second
    // call because Linux ignores that flag when the bind is first made.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST_F(FactsStore, AStoreThatCannotBeWrittenIsStillRead) {
    FactsKeeper(folder_.store()).factsOf(std::vector<const char*>{files_[0].c_str()});
    const int status = inChild([&] {
        // 77 stands for a test that could not be set up, apart from 0 for right and 1 for wrong,
        // so that the parent can skip it.
        if (!makeReadOnly(folder_.folder())) return 77;
        FactsKeeper keeper(folder_.store());
        const std::vector<const FontFacts*> facts = keeper.factsOf(paths());
        // The Latin font from the store, the others from their files, and
        // no store written.
        const bool right = facts[0] && facts[0]->family == "Latin" && facts[1] && facts[1]->family == "Wide" &&
                           keeper.filesRead() == files_.size() - 1 &&
                           keeper.lastWrite() == facts::WriteResult::Unwritable;
        // The answers must be right although the write failed: a keeper that cannot store its
        // facts reports Unwritable and still hands them out.
        return right ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot make the folder read-only (as root that needs a mount namespace: " << strerror(errno)
                     << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Still the Latin font alone, as it was before the child ran.
    EXPECT_EQ(facts::readStore(folder_.store()).size(), 1u);
}

TEST_F(FactsStore, ManyProcessesAtTheirFirstUseAtOnce) {
    std::vector<std::string> more = files_;
    for (int i = 0; i < 16; ++i)
        more.push_back(folder_.font("many" + std::to_string(i) + ".ttf", {"Many " + std::to_string(i), "Regular"},
                                    glyphsOf(U"abc")));
    std::vector<const char*> all;
    for (const std::string& file : more) all.push_back(file.c_str());
    // The pipe is a starting gate: nothing is ever written to it, and read gives 0 once no process
    // holds its writing end open.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Without this the child would keep the writing end open itself, and its read would
            // never come to an end.
            close(ready[1]);
            char go;
            if (read(ready[0], &go, 1) != 0) _exit(2);  // all start when the pipe closes
            FactsKeeper keeper(folder_.store());
            const std::vector<const FontFacts*> facts = keeper.factsOf(all);
            // The extra fonts come after those of the fixture, so with four of them more[4] is
            // "Many 0".
            for (std::size_t f = files_.size(); f < more.size(); ++f)
                if (!facts[f] || facts[f]->family != "Many " + std::to_string(f - files_.size())) _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    close(ready[0]);
    // Opens the gate. It must come after the last fork and before the waiting below, or the
    // children and the parent would wait for each other.
    close(ready[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Whatever order the eight writers came in, the store must end with all 20 files, the
    // fixture's four and the 16 added here, and no draft beside it.
    EXPECT_EQ(facts::readStore(folder_.store()).size(), more.size());
    EXPECT_FALSE(std::filesystem::exists(folder_.store() + ".new"));
}

// The process's store is beside the profile wherever the library finds the
// profile, the default locations too, so that a program's facts and its
// fonts come from the same user's files.
TEST_F(FactsStore, TheProcessStoreIsBesideTheDefaultProfile) {
    struct Case {
        const char* config;  // XDG_CONFIG_HOME, below the folder (null: unset)
        const char* home;    // HOME, below the folder
        const char* store;   // where the store is written, below the folder
    };
    // The third case gives a relative XDG_CONFIG_HOME, which must be passed over in favour of
    // HOME, as if it were unset.
    const Case cases[] = {
        {"config", "home", "config/quelldex/profile.sqlite.facts"},
        {nullptr, "home", "home/.config/quelldex/profile.sqlite.facts"},
        {"relative", "home", "home/.config/quelldex/profile.sqlite.facts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        const std::string store = folder_.path(c.store);
        std::filesystem::create_directories(std::filesystem::path(store).parent_path());
        const int status = inChild([&] {
            // The fixture set this variable, and the default locations are what is tested here.
            // The parent keeps its own value.
            unsetenv("QUELLDEX_PROFILE");
            if (!c.config) unsetenv("XDG_CONFIG_HOME");
            else if (std::string(c.config) == "relative") setenv("XDG_CONFIG_HOME", c.config, 1);
            else setenv("XDG_CONFIG_HOME", folder_.path(c.config).c_str(), 1);
            setenv("HOME", folder_.path(c.home).c_str(), 1);
            // Comes after the variables are set, so that nothing held from before can answer in
            // place of the new location.
            facts::forgetFacts();
            return facts::factsOfFiles(paths()).size() == files_.size() ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(facts::readStore(store).size(), files_.size());
        // The second and third cases use the same place, so a store left by one would let the next
        // pass without writing anything.
        std::filesystem::remove(store);
    }
}

// The store's entries are the same bytes on every word size and byte
// order: the i386 build runs this test too, against the same bytes.
TEST(FactsStoreFormat, TheSameBytesOnEveryWordSize) {
    FontFacts f;
    f.path = "/f.ttf";
    f.size = 1234;
    f.modified = 1700000000123456789LL;
    f.isFont = true;
    f.family = "A";
    f.style = "B";
    f.fontFormat = "TrueType";
    f.otherFamilies = {"A B"};
    f.otherStyles = {"C"};
    f.weight = 200;
    f.slant = 100;
    f.width = 75;
    f.spacing = 100;
    f.fontVersion = 0x18000;
    f.outline = f.scalable = f.hasOs2 = f.hasFontVersion = true;
    f.familyClass = 0x0102;
    f.panose = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    f.weightClass = 700;
    f.widthClass = 3;
    f.fsSelection = 0x21;
    f.languages = {1, 5};
    // Word 2 covers codes 64 to 95 and word 3 codes 96 to 127. 0x7FFFFFE sets bits 1 to 26, which
    // gives 65 to 90 and 97 to 122: the letters A to Z and a to z.
    facts::CodePage latin{0, {0, 0, 0x7FFFFFE, 0x7FFFFFE, 0, 0, 0, 0}};
    facts::CodePage full{0x4E, {}};
    // A full page takes its short form: its index with the top bit set, 0x4E | 0x8000 = 0x804E,
    // stored as 4e80 with no bits after it.
    full.bits.fill(0xFFFFFFFFu);
    f.charset = {latin, full};
    const FontFacts* entries[] = {&f};
    const Bytes bytes = facts::encodeStore(entries);
    std::string entry;
    // Starts past the header, so that a new checksum or language table does not upset the
    // comparison of the entry.
    for (std::size_t i = 48; i < bytes.size(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        entry += hex;
    }
    // The first four bytes are the entry's length, 0x9b = 155, which counts those four bytes as
    // well. Then come the path's length 6 and its characters, and the size 1234 = 0x4d2 as d204
    // with six zero bytes. A difference here means that stores already on disk would be read
    // wrongly, unless the format number changes with it.
    EXPECT_EQ(entry,
              "9b00000006002f662e747466d20400000000000015cd853dfe9c97170101004101004200000000080054727565547970650000"
              "000000006940640000000000000000c052406400000000000000008001006300020102030405060708090a0bbc0203002100"
              "020001000500020000000000000000000000feffff07feffff07000000000000000000000000000000004e80"
              "010300412042010100" "43");
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "QDXFACTS");
}

}  // namespace
}  // namespace quelldex::testing
