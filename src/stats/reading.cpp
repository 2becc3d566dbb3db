#include "stats/reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "stats/ranks.h"
#include "stats/scaling.h"

namespace stats {
namespace {

// The runs read, scaled below 1 in magnitude.
struct Runs {
    std::span<const double> data;
    double low;
    double high;
    int shift = 0;
    double factor = 1;

    bool kept(std::size_t i) const { return data[i] >= low && data[i] <= high; }
    double scaled(std::size_t i) const { return data[i] * factor; }
    double unscaled(double v) const { return std::ldexp(v, shift); }
};

// The first run read with the score `v`.
std::size_t first_run_of(const Runs& r, double v) {
    for (std::size_t i = 0; i < r.data.size(); ++i)
        if (r.kept(i) && r.data[i] == v) return i;
    return 0;
}

void extremes(const Runs& r, Reading& out) {
    // The first lowest and the first highest run, their scores kept at
    // hand: read back from the data, they made a chain of loads from one
    // run to the next.
    std::size_t lowest = 0;
    std::size_t highest = 0;
    std::size_t runs = 0;
    double lo = 0;
    double hi = 0;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        const double v = r.data[i];
        if (runs == 0 || v < lo) {
            lowest = i;
            lo = v;
        }
        if (runs == 0 || v > hi) {
            highest = i;
            hi = v;
        }
        ++runs;
    }
    out.lowest = lowest;
    out.highest = highest;
    out.runs = runs;
    out.cut = stability_cut(runs);
    out.low_run = lowest;
    out.high_run = highest;
    if (runs < 2) return;
    const Ranked ranked = out.cut > 1 ? kth_from_ends(r.data, r.low, r.high, out.cut) : Ranked{lo, hi};
    if (out.cut > 1) {
        out.low_run = first_run_of(r, ranked.low);
        out.high_run = first_run_of(r, ranked.high);
    }
    if (ranked.high > 0) {
        const double ratio = ranked.low / ranked.high;
        out.percent = percent(ratio, 1);
        // Both sides are the same real number rounded the same way at the edge.
        if (out.percent) out.pass = ratio >= stability_pass / 100;
    }
}

// Mean of the first (or, from the back, last) `window` runs read, scaled.
double edge_mean(const Runs& r, std::size_t window, bool from_back) {
    const auto w = static_cast<double>(window);
    const std::size_t nums = r.data.size();
    double sum = 0;
    std::size_t seen = 0;
    for (std::size_t k = 0; k < nums && seen < window; ++k) {
        const std::size_t i = from_back ? nums - 1 - k : k;
        if (!r.kept(i)) continue;
        sum += r.scaled(i) / w;
        ++seen;
    }
    return sum;
}

void windows(const Runs& r, Reading& out) {
    out.window = edge_window(out.runs);
    if (out.window == 0) return;
    const double early = edge_mean(r, out.window, false);
    const double late = edge_mean(r, out.window, true);
    const double lo = r.data[out.lowest];
    const double hi = r.data[out.highest];
    out.early = std::clamp(r.unscaled(early), lo, hi);
    out.late = std::clamp(r.unscaled(late), lo, hi);
    out.early_late = percent(late - early, early);
}

// Sums whose every term divides, worked out a block of terms at a time:
// the terms of a block first, in a loop of their own that the compiler
// makes vector divisions of, and then added one by one in order, so that
// each sum is the same to the bit as one added term by term. Over a
// million runs this read them in 4.0 ms instead of 4.6.
constexpr std::size_t sum_block = 64;
using SumBlock = std::array<double, sum_block>;

// For each block of terms from `from` on: fill(from, count, at) works out
// the terms j < count into blocks of the caller's, given at[j] = from + j as
// a double; then add(from + j, j) adds term j of each, in order.
template <class Fill, class Add>
void sum_in_blocks(std::size_t n, Fill fill, Add add) {
    SumBlock at{};
    for (std::size_t j = 0; j < sum_block; ++j) at[j] = static_cast<double>(j);
    for (std::size_t from = 0; from < n; from += sum_block) {
        const std::size_t count = std::min(sum_block, n - from);
        fill(from, count, at);
        for (std::size_t j = 0; j < count; ++j) add(from + j, j);
        // Whole numbers far below 2^53: exact.
        for (double& i : at) i += static_cast<double>(sum_block);
    }
}

std::size_t first_kept(const Runs& r) {
    std::size_t i = 0;
    while (!r.kept(i)) ++i;
    return i;
}

std::size_t last_kept(const Runs& r) {
    std::size_t i = r.data.size() - 1;
    while (!r.kept(i)) --i;
    return i;
}

// Least squares against the run number. Scores are taken less the lowest
// one, so that equal scores give a slope and a scatter of exactly 0.
void trend(const Runs& r, Reading& out) {
    if (out.runs < 2) return;
    const auto m = static_cast<double>(out.runs);
    const double base = r.scaled(out.lowest);
    double x_mean = 0;
    double y_mean = 0;
    SumBlock x{};
    SumBlock y{};
    sum_in_blocks(
        r.data.size(),
        [&](std::size_t from, std::size_t count, const SumBlock& at) {
            for (std::size_t j = 0; j < count; ++j) {
                x[j] = at[j] / m;
                y[j] = (r.scaled(from + j) - base) / m;
            }
        },
        [&](std::size_t i, std::size_t j) {
            if (!r.kept(i)) return;
            x_mean += x[j];
            y_mean += y[j];
        });
    double xx = 0;
    double xy = 0;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        const double dx = static_cast<double>(i) - x_mean;
        xx += dx * dx;
        xy += dx * (r.scaled(i) - base - y_mean);
    }
    const double b = xy / xx;
    // From the first run read to the last.
    const std::size_t first = first_kept(r);
    const auto span = static_cast<double>(last_kept(r) - first);
    const double change = r.unscaled(b * span);
    if (!std::isfinite(change)) return;
    out.change = change;
    const double start = base + y_mean + b * (static_cast<double>(first) - x_mean);
    out.change_percent = percent(b * span, start);
    if (out.runs < 3) return;
    double residuals = 0;
    SumBlock terms{};
    sum_in_blocks(
        r.data.size(),
        [&](std::size_t from, std::size_t count, const SumBlock& at) {
            for (std::size_t j = 0; j < count; ++j) {
                const double e = r.scaled(from + j) - base - y_mean - b * (at[j] - x_mean);
                terms[j] = e * e / (m - 2);
            }
        },
        [&](std::size_t i, std::size_t j) {
            if (r.kept(i)) residuals += terms[j];
        });
    // Two standard errors: over a long series, scatter alone gives a slope
    // beyond them about one time in twenty.
    const double margin = r.unscaled(2 * std::sqrt(residuals / xx) * span);
    if (!std::isfinite(margin)) return;
    out.change_margin = margin;
    out.trend_clear = std::fabs(change) > margin;
    out.notable = out.trend_clear && out.change_percent && std::fabs(*out.change_percent) >= negligible_change;
}

}  // namespace

std::size_t stability_cut(std::size_t runs) { return (runs + stability_cut_per - 1) / stability_cut_per; }

std::size_t edge_window(std::size_t runs) {
    if (runs < 2 * least_window) return 0;
    return std::max(least_window, runs / 10);
}

Reading read_runs(std::span<const double> data, double low, double high) {
    Reading out;
    Runs r{data, low, high};
    extremes(r, out);
    if (out.runs == 0) return out;
    const double largest = std::max(std::fabs(data[out.lowest]), std::fabs(data[out.highest]));
    r.shift = scale_shift(largest);
    r.factor = std::ldexp(1.0, -r.shift);
    windows(r, out);
    trend(r, out);
    return out;
}

}  // namespace stats
