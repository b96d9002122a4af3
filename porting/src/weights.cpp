// The weight conversions between OpenType's scale and the interface's
// (facts/weights.hpp holds the pairs both are read from). The integer forms
// round to the nearest whole number, and give -1 where the double forms do.
#include "facts/weights.hpp"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace {

int rounded(double value) { return value < 0 ? -1 : static_cast<int>(std::lround(value)); }

}  // namespace

extern "C" double FcWeightFromOpenTypeDouble(double ot_weight) noexcept {
    return quelldex::facts::weightFromOpenType(ot_weight);
}

extern "C" double FcWeightToOpenTypeDouble(double fc_weight) noexcept {
    return quelldex::facts::weightToOpenType(fc_weight);
}

extern "C" int FcWeightFromOpenType(int ot_weight) noexcept { return rounded(FcWeightFromOpenTypeDouble(ot_weight)); }

extern "C" int FcWeightToOpenType(int fc_weight) noexcept { return rounded(FcWeightToOpenTypeDouble(fc_weight)); }
