// Scores scaled by a power of two to below 1 in magnitude, so that no sum
// or difference of a few of them overflows, even at +-1e308.
#pragma once

#include <optional>

namespace stats {

// The power of two that scales `largest` (a magnitude) below 1; never
// below -1022, so that 2^-shift is itself a double.
int scale_shift(double largest);

// part / |whole| in percent; absent for a whole of 0 or a result that is
// not finite.
std::optional<double> percent(double part, double whole);

}  // namespace stats
