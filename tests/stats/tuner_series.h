// Series a tuner meets, shared by the tests of the figures and of how the
// page words them.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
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

// `n` whole scores from `level` moving by `drift` percent from the first run
// to the last, with a normal scatter of `cv` percent; the same everywhere
// (std::normal_distribution is not).
inline std::vector<double> noisy(std::size_t n, double level, double cv, double drift = 0, unsigned seed = 1) {
    std::mt19937_64 gen(seed);
    const auto uniform = [&gen] { return (static_cast<double>(gen() >> 11) + 0.5) * 0x1p-53; };
    std::vector<double> s;
    for (std::size_t i = 0; i < n; ++i) {
        const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(2 * std::numbers::pi * uniform());
        const double along = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        s.push_back(std::round(level * (1 + drift / 100 * along + cv / 100 * z)));
    }
    return s;
}

}  // namespace tuner_series
