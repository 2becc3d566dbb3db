#include "stats/shift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/reading.h"

namespace stats {
namespace {

// The positive finite values, ascending.
std::vector<double> sorted_positive(std::span<const double> data) {
    std::vector<double> kept;
    kept.reserve(data.size());
    for (const double v : data)
        if (v > 0 && std::isfinite(v)) kept.push_back(v);
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::vector<double> logs_of(const std::vector<double>& values) {
    std::vector<double> logs(values.size());
    std::transform(values.begin(), values.end(), logs.begin(), [](double v) { return std::log(v); });
    return logs;
}

// Both sides sorted; every pairwise difference is x[i] - y[j].
struct Pairs {
    const std::vector<double>& x;
    const std::vector<double>& y;

    std::uint64_t count() const { return static_cast<std::uint64_t>(x.size()) * y.size(); }

    // Differences at most d. As x[i] grows, the y[j] that leave a
    // difference above d only grow in number: one pass.
    std::uint64_t at_most(double d) const {
        std::size_t j = 0;
        std::uint64_t n = 0;
        for (const double xi : x) {
            while (j < y.size() && xi - y[j] > d) ++j;
            n += y.size() - j;
        }
        return n;
    }

    // The smallest difference above d; d itself where there is none.
    double smallest_above(double d) const {
        std::size_t j = 0;
        double best = d;
        bool found = false;
        for (const double xi : x) {
            while (j < y.size() && xi - y[j] > d) ++j;
            if (j == 0) continue;
            const double v = xi - y[j - 1];
            if (!found || v < best) best = v;
            found = true;
        }
        return best;
    }

    // The k-th smallest difference (from 1), by halving the range of
    // values: each step counts in O(n + m), no n m list is ever made.
    double kth(std::uint64_t k) const {
        double lo = x.front() - y.back();
        double hi = x.back() - y.front();
        if (at_most(lo) >= k) return lo;
        // at_most(lo) < k <= at_most(hi) throughout.
        for (;;) {
            for (int step = 0; step < 64; ++step) {
                const double mid = lo + (hi - lo) / 2;
                if (mid <= lo || mid >= hi) break;
                (at_most(mid) >= k ? hi : lo) = mid;
            }
            // Few differences are left in (lo, hi]; the first of them is
            // the k-th once it counts k.
            const double next = smallest_above(lo);
            if (at_most(next) >= k) return next;
            lo = next;
        }
    }
};

// P(U <= u) for every u of the rank-sum statistic U of n against m values
// without ties: the coefficients of the Gaussian binomial (n + m choose n),
// built factor by factor, over their sum.
std::vector<double> exact_rank_cdf(std::size_t n, std::size_t m) {
    if (n > m) std::swap(n, m);
    std::vector<double> c(n * m + 1, 0);
    c[0] = 1;
    std::size_t degree = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        // times (1 - q^(m+i)), then over (1 - q^i): (m + i choose i)_q
        degree += m;
        for (std::size_t k = degree; k >= m + i; --k) c[k] -= c[k - m - i];
        for (std::size_t k = i; k <= degree; ++k) c[k] += c[k - i];
    }
    double total = 0;
    for (const double v : c) total += v;
    double sum = 0;
    for (double& v : c) {
        sum += v;
        v = sum / total;
    }
    return c;
}

// Series up to this many pairs get the exact distribution.
constexpr std::uint64_t exact_pairs = 10000;
constexpr double z975 = 1.959963984540054;

}  // namespace

std::uint64_t interval_rank(std::size_t n, std::size_t m) {
    const double alpha = 1 - compare_confidence;
    const std::uint64_t pairs = static_cast<std::uint64_t>(n) * m;
    if (pairs <= exact_pairs) {
        const std::vector<double> cdf = exact_rank_cdf(n, m);
        std::uint64_t k = 0;
        while (k < cdf.size() && 2 * cdf[k] <= alpha) ++k;
        return k;
    }
    const double mean = static_cast<double>(pairs) / 2;
    const double sd = std::sqrt(static_cast<double>(pairs) * static_cast<double>(n + m + 1) / 12);
    const double u = std::floor(mean - 0.5 - z975 * sd);
    return u < 0 ? 0 : static_cast<std::uint64_t>(u) + 1;
}

namespace {

double median_of_sorted(const std::vector<double>& v) {
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 != 0 ? v[mid] : v[mid - 1] / 2 + v[mid] / 2;
}

// A log ratio in percent; absent beyond what a double holds.
std::optional<double> ratio_percent(double log_ratio) {
    const double p = std::expm1(log_ratio) * 100;
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

}  // namespace

Shift compare_shift(std::span<const double> data, std::span<const double> earlier) {
    const std::vector<double> a = sorted_positive(data);
    const std::vector<double> b = sorted_positive(earlier);
    Shift s;
    s.runs = a.size();
    s.earlier_runs = b.size();
    if (a.empty() || b.empty()) return s;
    s.median = median_of_sorted(a);
    s.earlier_median = median_of_sorted(b);
    const std::vector<double> x = logs_of(a);
    const std::vector<double> y = logs_of(b);
    const Pairs pairs{x, y};
    const std::uint64_t n = pairs.count();
    const double centre = n % 2 != 0 ? pairs.kth(n / 2 + 1) : pairs.kth(n / 2) / 2 + pairs.kth(n / 2 + 1) / 2;
    s.percent = ratio_percent(centre);
    if (!s.percent) return s;
    s.state = ShiftState::too_few;
    const std::uint64_t k = interval_rank(x.size(), y.size());
    if (k == 0) return s;
    s.low = ratio_percent(pairs.kth(k));
    s.high = ratio_percent(pairs.kth(n + 1 - k));
    if (!s.low || !s.high) {
        s.low = s.high = std::nullopt;
        return s;
    }
    s.state = std::min(x.size(), y.size()) < firm_compare_runs ? ShiftState::indicative : ShiftState::firm;
    return s;
}

Shift compare_late(std::span<const double> data, std::span<const double> earlier) {
    const std::size_t w = edge_window(data.size());
    const std::size_t w0 = edge_window(earlier.size());
    if (w == 0 || w0 == 0) return {};
    return compare_shift(data.last(w), earlier.last(w0));
}

}  // namespace stats
