// This series against the kept ones on the page: the picker's choices,
// newest first, each with its scores for the overlay and its comparison
// worked out and worded here, so that the script only shows them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "history/comparison.h"
#include "history/history.h"

namespace page {

// Kept series on the page at most: the picker stays short and the page
// small however many the folder holds.
inline constexpr std::size_t compared_shown = 20;

struct Compared {
    history::KeptSeries earlier;
    history::Comparison comparison;
};

struct Comparisons {
    history::KeptSeries now;
    std::vector<Compared> kept;  // newest first; the first is the default
    std::size_t more = 0;        // kept series beyond those on the page
};

// The newest compared_shown of `kept`, each compared with `now`.
Comparisons comparisons_of(history::KeptSeries now, history::History kept);

// "上次" for the last series kept, "所选的那组" for an earlier one.
std::string than_text(std::size_t k);

// The data object's "compare" (null without a kept series).
void append_comparison_data(std::string& out, const Comparisons& c);
// The comparison beside the headline, as the page shows it first: the
// picker and the last series' readings (the script redoes them on a pick).
void append_comparison_section(std::string& out, const Comparisons& c);
// ", 比上次高 2.1%" after the headline; empty without a kept series.
std::string headline_comparison(const Comparisons& c);

}  // namespace page
