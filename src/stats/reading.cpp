#include "stats/reading.h"

#include <algorithm>
#include <cmath>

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

void extremes(const Runs& r, Reading& out) {
    bool any = false;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        const double v = r.data[i];
        if (!any || v < r.data[out.lowest]) out.lowest = i;
        if (!any || v > r.data[out.highest]) out.highest = i;
        any = true;
        ++out.runs;
    }
    const double lo = any ? r.data[out.lowest] : 0;
    const double hi = any ? r.data[out.highest] : 0;
    if (out.runs >= 2 && hi > 0) {
        const double ratio = lo / hi;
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

// Least squares against the run number. Scores are taken less the lowest
// one, so that equal scores give a slope and a scatter of exactly 0.
void trend(const Runs& r, Reading& out) {
    if (out.runs < 2) return;
    const auto m = static_cast<double>(out.runs);
    const double base = r.scaled(out.lowest);
    double x_mean = 0;
    double y_mean = 0;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        x_mean += static_cast<double>(i) / m;
        y_mean += (r.scaled(i) - base) / m;
    }
    double xx = 0;
    double xy = 0;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        const double dx = static_cast<double>(i) - x_mean;
        xx += dx * dx;
        xy += dx * (r.scaled(i) - base - y_mean);
    }
    const double b = xy / xx;
    const double slope = r.unscaled(b) * 100;
    if (!std::isfinite(slope)) return;
    out.slope = slope;
    if (out.runs < 3) return;
    double residuals = 0;
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (!r.kept(i)) continue;
        const double e = r.scaled(i) - base - y_mean - b * (static_cast<double>(i) - x_mean);
        residuals += e * e / (m - 2);
    }
    // Two standard errors: over a long series, scatter alone gives a slope
    // beyond them about one time in twenty.
    const double margin = r.unscaled(2 * std::sqrt(residuals / xx)) * 100;
    if (!std::isfinite(margin)) return;
    out.slope_margin = margin;
    out.trend_clear = std::fabs(slope) > margin;
}

}  // namespace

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
