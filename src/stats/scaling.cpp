/*
 * Finds the exponent that brings scores below 1 and forms percentages, giving none where the
 * result would not be finite.
 */
#include "stats/scaling.h"

#include <algorithm>
#include <cmath>

namespace stats {

// For 97, ilogb gives 6, so the shift is 7 and 97 / 128 is about 0.76. Zero has no exponent and is
// kept from ilogb.
int scale_shift(double largest) { return largest == 0 ? 0 : std::max(std::ilogb(largest) + 1, -1022); }

std::optional<double> percent(double part, double whole) {
    if (whole == 0) return std::nullopt;
    const double p = part / std::fabs(whole) * 100;
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

}  // namespace stats
