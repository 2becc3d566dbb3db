// The score reader and the score writer against the plain reading of the
// same grammar (strtod) and printf.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "reference_reading.h"
#include "text/number_reading.h"

namespace {

// Maps the status onto the reference's enum so that the two can be compared. There is no default
// case, so a value outside the three listed also ends as not_a_number.
reference::Kind kind_of(text::ScoreStatus status) {
    switch (status) {
        case text::ScoreStatus::ok:
            return reference::Kind::ok;
        case text::ScoreStatus::not_finite:
            return reference::Kind::not_finite;
        case text::ScoreStatus::not_a_number:
            break;
    }
    return reference::Kind::not_a_number;
}

// The largest double has 309 digits, so 400 bytes hold it with its sign and terminator. The
// argument is already whole, so "%.0f" rounds nothing.
std::string printed(double whole) {
    std::vector<char> buffer(400);
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.0f", whole);
    return {buffer.data(), static_cast<std::size_t>(n)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const text::ScoreReading score = text::read_score(input);
    const reference::Score expected = reference::read_score(input);
    FUZZ_CHECK(kind_of(score.status) == expected.kind, input);
    // The kinds agree at this point, and without a finite score there is no value to compare.
    if (score.status != text::ScoreStatus::ok) return 0;
    FUZZ_CHECK(score.value == expected.value, input);
    // Equality takes -0.0 and 0.0 for the same, so a negative zero, as from "-0.4", needs this
    // test of its own.
    FUZZ_CHECK(!std::signbit(score.value) || score.value != 0, input);
    FUZZ_CHECK(text::format_whole(score.value) == printed(expected.value), input);
    return 0;
}
