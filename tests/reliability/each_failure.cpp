/*
 * Retries one step under ever later allocation failures, judging each run by the allocator's
 * process-wide counters; the step itself must arm the plan it receives.
 */
#include "each_failure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace quelldex::testing {

long underEachFailure(const std::string& what, const std::function<bool(faults::FaultPlan)>& step) {
    if (!step(faults::FaultPlan{})) {
        ADD_FAILURE() << "fails without any fault";
        return 0;
    }
    long points = 0;
    for (bool persistent : {false, true}) {
        for (long k = 1;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + (persistent ? " and every later one" : "") + " failing");
            // Taken after the trace message is built, so that the message's own blocks, held until
            // the iteration ends, don't count as leaked.
            const long before = faults::liveBlocks();
            const bool answered = step(faults::FaultPlan{k, persistent});
            const bool faulted = faults::faultsInjected() > 0;
            EXPECT_TRUE(answered) << "an answer that is not documented";
            EXPECT_EQ(faults::liveBlocks(), before) << "blocks leaked";
            if (!faulted || ::testing::Test::HasFailure()) break;
            // Reached only by runs that faulted: with three allocations, k = 4 breaks out above
            // and points stays 3.
            points = std::max(points, k);
        }
    }
    std::printf("[figures] allocation points, %s: %ld\n", what.c_str(), points);
    return points;
}

}  // namespace quelldex::testing
