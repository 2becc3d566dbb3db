// The page's data object: one plain JSON object in the page, written once,
// that the script draws both views, their marks, the tooltip and the
// exports from. Its shape (page/README.md has it field by field):
//
//   {"chart": {"series", "x", "y", "marks": {"max", "min"}, "average",
//              "background", "bound": "2500"},
//    "scores": [1500, 1485, ...],
//    "stats": {"mean", "median", "stddev", "mad", "variation", "min",
//              "minIndex", "max", "maxIndex", "earlyLate", "change",
//              "changeMargin", "changePercent"} or null without scores,
//    "verdict": {"percent", "word", "tone", "provisional"} or null,
//    "headline": "...",
//    "fences": {"low", "high"} or null,
//    "outliers": {"count", "shown": [{"index", "score"}, ...]},
//    "rolling": {"window", "mean": [...]} or null,
//    "clocks": {"mean": [...], "low": [...]} or null,
//    "runTimes": {"seconds", "timed", "runs"} or null,
//    "runs": [1, 1, 3, ...] or null,
//    "compare": {"kept": [...]} or null,
//    "notes": ["...", ...]}
//
// Every number is the shortest text that reads back as the same double
// (the rolling mean's to a ten-thousandth of the fences' span, which no
// view can show finer); an absent figure is null.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "page/figures.h"
#include "page/page_context.h"

namespace page {

void append_page_data(std::string& out, std::span<const double> data, const Figures& figures,
                      const PageContext& context, std::string_view headline);

// The shortest text that reads back as `v` (JSON's and the script's number
// syntax), with no minus on zero; null for what is not finite.
void append_json_number(std::string& out, double v);
// A JSON string literal that is also safe inside a <script> element.
void append_json_string(std::string& out, std::string_view text);

}  // namespace page
