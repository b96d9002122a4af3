// The family index under allocation failure: a start-up whose index cannot
// be made matches by passes over the catalogue, and either way every
// request gets the font the passes choose; nothing is leaked.
#include "client_fixture.hpp"
#include "failing_allocator.hpp"

#include "catalogue/family_index.hpp"
#include "pattern/match.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <functional>

namespace quelldex::testing {
namespace {

using faults::ArmedFaults;
using faults::FaultPlan;

const char* const kRequestFamilies[] = {nullptr, "HELVETICA", "HELVETICA NARROW", "TIMES NEW ROMAN", "COURIER",
                                        "MS SANS SERIF", "PALATINO"};

// Every request of a small cross product, through chooseFont (the index
// when there is one) against the passes.
void expectMatchesAsThePassesDo() {
    FcPattern request{};
    for (const char* family : kRequestFamilies)
        for (const int weight : {100, 200})
            for (const int slant : {0, 100})
                for (const int spacing : {0, FC_MONO}) {
                    request.family = const_cast<char*>(family);
                    request.weight = weight;
                    request.slant = slant;
                    request.spacing = spacing;
                    EXPECT_EQ(pattern::chooseFont(request), pattern::chooseFontByScan(request))
                        << (family ? family : "(no family)") << " " << weight << " " << slant << " " << spacing;
                }
}

// Runs step(plan) with allocation k failing, for k = 1, 2, ... until a run
// with no failure; counts the runs that ended without an index.
int withoutIndexInTurn(const std::function<void(FaultPlan)>& step) {
    int withoutIndex = 0;
    for (long k = 1;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
        const long before = faults::liveBlocks();
        step(FaultPlan{k, false});
        const bool faulted = faults::faultsInjected() > 0;
        if (!catalogue::familyIndexReady()) ++withoutIndex;
        expectMatchesAsThePassesDo();
        FcFini();
        EXPECT_EQ(faults::liveBlocks(), before) << "blocks leaked";
        if (!faulted || ::testing::Test::HasFailure()) break;
    }
    return withoutIndex;
}

class MatchIndexUnderFaults : public ::testing::Test {
protected:
    MatchIndexUnderFaults()
        : catalogue_({{"Helvetica Narrow", "Regular"}, {"Helvetica", "Bold"}, {"Times New Roman PS", "Italic"},
                      {"Courier New", "Bold Italic"}, {"Helvetica", "Italic"}, {"Arial", "Regular"}}) {
        FcFini();   // each run starts the library itself
    }
    StartedCatalogue catalogue_;
};

TEST_F(MatchIndexUnderFaults, IndexNotMadeLeavesThePasses) {
    const int withoutIndex = withoutIndexInTurn([](FaultPlan plan) {
        ASSERT_EQ(FcInit(), FcTrue);
        ArmedFaults armed(plan);
        catalogue::indexFamilies();   // again, now failing at one allocation
    });
    EXPECT_GT(withoutIndex, 0) << "no allocation of the index failed";
}

TEST_F(MatchIndexUnderFaults, EveryStartUpMatchesAsThePassesDo) {
    withoutIndexInTurn([](FaultPlan plan) {
        ArmedFaults armed(plan);
        FcInit();
    });
}

}  // namespace
}  // namespace quelldex::testing
