/*
 * Maps weights between two scales by straight lines through one table of pairs, and widths by
 * plain lookup. Both weight directions check their range before the shared interpolation, which
 * does not.
 */
#include "facts/weights.hpp"

#include <cstddef>
#include <iterator>

namespace quelldex::facts {

namespace {

struct WeightPair {
    double weight, openType;
};

// Both columns must rise strictly: the segment search relies on the order, and equal neighbours
// would divide by zero.
constexpr WeightPair kWeights[] = {
    {0, 100},   {40, 200},  {50, 300},  {55, 350},  {75, 380},  {80, 400},
    {100, 500}, {180, 600}, {200, 700}, {205, 800}, {210, 900}, {215, 1000},
};

// `x` mapped from the pairs' `from` member to their `to` member, linearly
// between neighbours; x is within the pairs' range.
template <double WeightPair::*from, double WeightPair::*to> double interpolate(double x) {
    for (std::size_t i = 1; i < std::size(kWeights); ++i) {
        const WeightPair& low = kWeights[i - 1];
        const WeightPair& high = kWeights[i];
        // The first pair to reach x closes its segment: OpenType 650 lies between 600 and 700,
        // giving 180 + 50 * 20 / 100 = 190.
        if (x <= high.*from)
            return low.*to + (x - low.*from) * (high.*to - low.*to) / (high.*from - low.*from);
    }
    return kWeights[std::size(kWeights) - 1].*to;
}

}  // namespace

double weightFromOpenType(double openType) noexcept {
    // The negated test also catches NaN, for which both comparisons are false.
    if (!(openType > 0 && openType <= 1000)) return -1;
    // Keeps the first segment from being extended downwards, where 50 would give -20.
    if (openType <= kWeights[0].openType) return kWeights[0].weight;
    return interpolate<&WeightPair::openType, &WeightPair::weight>(openType);
}

double weightToOpenType(double weight) noexcept {
    if (!(weight >= 0 && weight <= 215)) return -1;
    return interpolate<&WeightPair::weight, &WeightPair::openType>(weight);
}

std::optional<double> weightOfWeightClass(unsigned weightClass) noexcept {
    if (weightClass == 0 || weightClass > 1000) return std::nullopt;
    // A class of 4 becomes 400 and so 80, while 10 is taken as it is and gives 0.
    return weightFromOpenType(weightClass < 10 ? weightClass * 100.0 : weightClass);
}

std::optional<double> widthOfWidthClass(unsigned widthClass) noexcept {
    constexpr double kWidths[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    if (widthClass < 1 || widthClass > 9) return std::nullopt;
    return kWidths[widthClass - 1];
}

}  // namespace quelldex::facts
