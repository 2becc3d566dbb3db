// The scores as the chart page carries them: one printable ASCII text that
// the page's script (src/report/page/data.js) reads back exactly, at some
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
#pragma once

#include <span>
#include <string>

namespace report {

void append_score_text(std::string& out, std::span<const double> data);

}  // namespace report
