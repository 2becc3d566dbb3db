// The scores as the chart page carries them: one printable ASCII text that
// the page's script (src/page/browser/data.js) reads back exactly, at some
// 1.2 bytes a score for a typical series instead of JSON's five. A browser
// spends its time on a page's bytes, so fewer of them load faster.
//
// Each score is coded against a guess: the mean, rounded down, of the
// eight small whole scores (|v| <= 2^40) before the last one that made up
// a whole eight, counted from the start; 0 before the first eight:
// - one code character for a difference of -45 ... 44;
// - two for one of -138 ... 137 outside that;
// - else '~' and the score's shortest round-trip text, ended by ','
//   (any score: huge, fractional, beyond 2^53).
// Code characters are '!' ... '~' without '<', 93 in all, valued in that
// order from 0; nothing in the text can close the element it stands in.
//
// Marks let a reader start in the middle: after every `every` scores, and
// after the last, where the text stands and what the coder holds there, as
// JSON: {"every":N,"at":[offset,guess,sum,count, ...]} with offset in
// characters, sum and count those of the eight being gathered. The page
// reads the scores under the pointer from the mark before them, and checks
// each stretch it reads against the mark after it.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace page {

inline constexpr std::size_t score_marks_every = 4096;

void append_score_text(std::string& out, std::span<const double> data);
void append_score_text(std::string& out, std::string& marks, std::span<const double> data,
                       std::size_t every = score_marks_every);

}  // namespace page
