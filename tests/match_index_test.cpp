// The family index answers every request with the font the passes over the
// whole catalogue choose: over catalogues drawn at random from names that
// meet the stand-ins, the style words and the fallback keywords in every
// way, and requests drawn the same way.
#include "catalogue/catalogue.hpp"
#include "catalogue/family_index.hpp"
#include "pattern/match.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quelldex::testing {
namespace {

using catalogue::CatalogueEntry;

// Catalogue names are upper case, as a start-up leaves them.
const char* const kFamilies[] = {
    "HELVETICA", "HELVETICA NARROW", "XHELVETICA", "TIMES NEW ROMAN", "TIMES NEW ROMAN PS", "TIMES",
    "COURIER", "COURIER NEW", "DEJAVU SANS", "DEJAVU SANS MONO", "ARIAL", "",
};
const char* const kStyles[] = {
    "REGULAR", "BOLD", "ITALIC", "BOLD ITALIC", "SEMIBOLD", "OBLIQUE", "CONDENSED ITALIC", "DEMIBOLD OBLIQUE", "",
};
// Requests: catalogue families and absent ones, with and without keywords.
const char* const kRequestFamilies[] = {
    nullptr, "HELVETICA", "HELVETICA NARROW", "HELVETICA N", "TIMES NEW ROMAN", "COURIER", "DEJAVU SANS",
    "ARIAL", "", "MS SANS SERIF", "SWISS 721", "PALATINO", "LUCIDA CONSOLE", "TIMES NEW ROMAN PS BOLD",
    // Longer than a catalogue name can be, with a fallback keyword.
    "A SANS FAMILY NAME FAR LONGER THAN ANY FONT'S FAMILY FIELD CAN HOLD, WHICH IS ONE HUNDRED AND TWENTY-SEVEN "
    "BYTES AND ITS END",
};
const int kWeights[] = {-1, 0, 100, 101, 200};
const int kSlants[] = {-5, 0, 1, 100};
const int kSpacings[] = {0, FC_DUAL, FC_MONO};

// A catalogue built in memory, entry by entry, as a start-up links them.
using Fonts = std::vector<std::pair<std::string, std::string>>;

class MemoryCatalogue {
public:
    explicit MemoryCatalogue(const Fonts& fonts) {
        catalogue::releaseCatalogue();
        for (const auto& [family, style] : fonts) {
            CatalogueEntry* entry = catalogue::allocateEntry();
            if (!entry) throw std::bad_alloc();
            *entry = {};
            family.copy(entry->record.family, catalogue::kNameFieldSize - 1);
            style.copy(entry->record.style, catalogue::kNameFieldSize - 1);
            catalogue::linkEntry(entry);
        }
        catalogue::indexFamilies();
    }
    ~MemoryCatalogue() { catalogue::releaseCatalogue(); }
    MemoryCatalogue(const MemoryCatalogue&) = delete;
    MemoryCatalogue& operator=(const MemoryCatalogue&) = delete;
};

// Position in the catalogue, -1 for none: what a failure message names.
int positionOf(const CatalogueEntry* chosen) {
    int at = 0;
    for (const CatalogueEntry* entry = catalogue::catalogueHead(); entry; entry = entry->next, ++at)
        if (entry == chosen) return at;
    return -1;
}

// Every request of the cross product, the index against the scan.
void expectIndexAgreesWithScan(const std::string& catalogueText) {
    ASSERT_TRUE(catalogue::familyIndexReady());
    FcPattern request{};
    for (const char* family : kRequestFamilies)
        for (const int weight : kWeights)
            for (const int slant : kSlants)
                for (const int spacing : kSpacings) {
                    request.family = const_cast<char*>(family);
                    request.weight = weight;
                    request.slant = slant;
                    request.spacing = spacing;
                    ASSERT_EQ(positionOf(pattern::chooseFont(request)), positionOf(pattern::chooseFontByScan(request)))
                        << "request " << (family ? family : "(no family)") << " weight " << weight << " slant "
                        << slant << " spacing " << spacing << " in " << catalogueText;
                }
}

TEST(MatchIndex, AgreesWithTheScanOverRandomCatalogues) {
    std::mt19937 random(15);
    for (int round = 0; round < 300; ++round) {
        // Few families per catalogue, so that families repeat in every
        // class and ties are common.
        std::uniform_int_distribution<std::size_t> size(0, 24);
        std::uniform_int_distribution<std::size_t> familyOf(0, std::size(kFamilies) - 1);
        std::uniform_int_distribution<std::size_t> styleOf(0, std::size(kStyles) - 1);
        Fonts fonts(size(random));
        std::string text;
        for (auto& [family, style] : fonts) {
            family = kFamilies[familyOf(random)];
            style = kStyles[styleOf(random)];
            text += "[" + family + "/" + style + "]";
        }
        MemoryCatalogue live(fonts);
        expectIndexAgreesWithScan(text);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(MatchIndex, AgreesWithTheScanOverManyFamilies) {
    // Enough families for the index to grow many times, each in one style,
    // and the stand-ins last, behind them all.
    Fonts fonts;
    for (int i = 0; i < 3000; ++i) fonts.push_back({"FAMILY " + std::to_string(i), kStyles[i % std::size(kStyles)]});
    for (const char* family : {"HELVETICA", "TIMES NEW ROMAN", "COURIER", "FAMILY 7"})
        for (const char* style : {"REGULAR", "BOLD ITALIC"}) fonts.push_back({family, style});
    MemoryCatalogue live(fonts);
    expectIndexAgreesWithScan("3000 numbered families, then the stand-ins");

    FcPattern request{};
    request.family = const_cast<char*>("FAMILY 2999");
    EXPECT_EQ(positionOf(pattern::chooseFont(request)), 2999);
    request.family = const_cast<char*>("FAMILY 7");
    request.weight = 200;
    request.slant = 1;
    EXPECT_EQ(positionOf(pattern::chooseFont(request)), 3007);  // BOLD ITALIC, behind the first FAMILY 7
}

TEST(MatchIndex, FindsFamiliesOfEveryLengthAField) {
    // Names end at every byte of the eight-byte words they are hashed in,
    // up to the longest a field holds; a request longer than that names
    // no font.
    Fonts fonts;
    for (std::size_t length = 0; length < catalogue::kNameFieldSize; ++length)
        fonts.push_back({std::string(length, 'N'), "REGULAR"});
    MemoryCatalogue live(fonts);
    FcPattern request{};
    for (std::size_t length = 0; length < catalogue::kNameFieldSize; ++length) {
        const std::string family(length, 'N');
        request.family = const_cast<char*>(family.c_str());
        EXPECT_EQ(positionOf(pattern::chooseFont(request)), static_cast<int>(length));
    }
    const std::string tooLong(catalogue::kNameFieldSize + 5, 'N');
    request.family = const_cast<char*>(tooLong.c_str());
    EXPECT_EQ(pattern::chooseFont(request), pattern::chooseFontByScan(request));
    EXPECT_EQ(pattern::chooseFont(request), nullptr);   // and no TIMES NEW ROMAN to fall back to
}

TEST(MatchIndex, AnEmptyCatalogueHasAnIndexThatFindsNothing) {
    MemoryCatalogue live(Fonts{});
    expectIndexAgreesWithScan("an empty catalogue");
}

TEST(MatchIndex, ChangingTheCatalogueDropsTheIndex) {
    MemoryCatalogue live(Fonts{{"HELVETICA", "REGULAR"}});
    ASSERT_TRUE(catalogue::familyIndexReady());
    catalogue::compactCatalogue();   // entries move: the index would point at freed ones
    EXPECT_FALSE(catalogue::familyIndexReady());
    FcPattern request{};
    request.family = const_cast<char*>("HELVETICA");
    EXPECT_EQ(positionOf(pattern::chooseFont(request)), 0);
}

// Asking the index when there is none is a broken contract: an assertion
// where they are checked, and no font where not.
TEST(MatchIndex, AskedWithoutAnIndex) {
    MemoryCatalogue live(Fonts{{"HELVETICA", "REGULAR"}});
    catalogue::dropFamilyIndex();
    EXPECT_DEBUG_DEATH(EXPECT_EQ(catalogue::fontsOfFamily("HELVETICA"), nullptr), "QUELLDEX_NEVER");
    const catalogue::FirstOfEachStyle* none = nullptr;
    EXPECT_DEBUG_DEATH(none = &catalogue::fontsOfStandIn(catalogue::StandIn::Helvetica), "QUELLDEX_NEVER");
    if (none) {
        for (const CatalogueEntry* first : none->first) EXPECT_EQ(first, nullptr);
    }
}

// The builds configured to check assertions do.
TEST(Contracts, CheckedWhereConfigured) {
#if defined(QUELLDEX_ASSERTIONS) && defined(NDEBUG)
    FAIL() << "QUELLDEX_ASSERTIONS is on, and NDEBUG still defined";
#endif
}

}  // namespace
}  // namespace quelldex::testing
