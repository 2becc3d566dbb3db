// Pixel coordinates as the page writes them: to a tenth, without a
// trailing ".0" and without a minus on zero. The chart draws thousands of
// them, so they are rounded as whole tenths and formatted by hand, with
// to_chars kept for the rare value that rounding in binary could get wrong.
#pragma once

#include <cstdint>
#include <string>

namespace page {

// `v` in tenths, rounded as to_chars(v, fixed, 1) rounds its exact value
// (ties to even); 0 for a value that isn't finite.
std::int64_t pixel_tenths(double v);

// Appends `tenths` / 10 as "12", "12.3" or "-0.3".
void append_tenths(std::string& out, std::int64_t tenths);

inline void append_pixel(std::string& out, double v) { append_tenths(out, pixel_tenths(v)); }

}  // namespace page
