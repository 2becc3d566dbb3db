// A short, printable piece of outside text for an error report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// At most `max_code_points` code points of `s`; control characters and
// invalid bytes become U+FFFD, characters that show as nothing (U+FEFF,
// say) their number, as "<U+FEFF>", and a cut is marked with an ellipsis.
std::string excerpt(std::string_view s, std::size_t max_code_points = 40);

}  // namespace text
