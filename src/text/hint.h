// What a report adds to say what to do: a line of its own after the report
// itself, which stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace text {

inline std::string with_hint(std::string_view report, std::string_view hint) {
    std::string text(report);
    text += '\n';
    text += hint;
    return text;
}

}  // namespace text
