#include "text/date_time.h"

#include <cstdlib>

namespace text {
namespace {

std::string two(int v) {
    std::string text = v < 10 ? "0" : "";  // not a literal before a temporary: GCC 12's -Wrestrict at -O3
    text += std::to_string(v);
    return text;
}

}  // namespace

std::string date_time_text(const DateTime& t) {
    std::string s =
        std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute);
    if (t.utc_offset) {
        const int m = std::abs(*t.utc_offset);
        s += "（UTC" + std::string(*t.utc_offset < 0 ? "−" : "+") + two(m / 60) + ":" + two(m % 60) + "）";
    }
    return s;
}

}  // namespace text
