// A local date and time as the program shows it: "2027-01-05 04:10", with
// "（UTC+08:00）" where the offset is known.
#pragma once

#include <optional>
#include <string>

namespace text {

struct DateTime {
    int year = 0;
    int month = 0;  // 1 ... 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    std::optional<int> utc_offset;  // minutes east of UTC
};

std::string date_time_text(const DateTime& t);

}  // namespace text
