// Series a tuner meets, shared by the tests of the figures and of how the
// page words them.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace tuner_series {

// 30 runs between 1496 and 1500, one of them replaced.
inline std::vector<double> steady_with(double odd, std::size_t at) {
    std::vector<double> s;
    for (std::size_t i = 0; i < 30; ++i) s.push_back(1496 + static_cast<double>(i * 7 % 5));
    s[at] = odd;
    return s;
}

// 500 runs sinking from 1550 to 1420, with a wobble of +-8.
inline std::vector<double> long_drift() {
    std::vector<double> s;
    for (int i = 0; i < 500; ++i) s.push_back(std::round(1550 - 130.0 * i / 499 + 8 * std::sin(i * 1.3)));
    return s;
}

}  // namespace tuner_series
