/*
 * Codes the scores in one pass, each as its difference from a running guess. The guess, sum and
 * count change after a score is written, so a reader can repeat the same updates from what it has
 * already decoded. Marks record that state between scores.
 */
#include "page/score_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace page {
namespace {

constexpr std::int64_t alphabet = 93;
constexpr std::int64_t singles = 90;  // one-character differences, centred on 0
constexpr std::int64_t half = singles / 2;
constexpr std::int64_t pairs = 2 * alphabet;  // two-character ones beyond them
constexpr char escape = '~';
constexpr double small = 0x1p40;  // sums of eight stay exact in a double too

// Steps over '<': 26 gives ';' and 27 gives '='. The value 92 gives '~', but a leading character
// reaches at most 91, so it is never mistaken for the escape.
char code(std::int64_t k) {
    const auto c = static_cast<char>('!' + k);
    return c >= '<' ? static_cast<char>(c + 1) : c;
}

// Rounds towards minus infinity, as Math.floor does.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // Division truncates towards zero, so -7 / 8 gives 0 and needs the step down to -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void append_exact(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
    } else if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
    } else {
        std::array<char, 32> buffer{};
        const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v + 0.0);
        out.append(buffer.data(), ec == std::errc() ? ptr : buffer.data());
    }
}

}  // namespace

void append_score_text(std::string& out, std::span<const double> data) {
    std::string marks;
    // An interval longer than the data keeps the loop from marking; the closing mark goes into a
    // discarded string.
    append_score_text(out, marks, data, data.size() + 1);
}

void append_score_text(std::string& out, std::string& marks, std::span<const double> data, std::size_t every) {
    std::int64_t guess = 0;
    std::int64_t sum = 0;
    int count = 0;
    const std::size_t start = out.size();
    marks += R"({"every":)";
    marks += std::to_string(every);
    marks += R"(,"at":[)";
    const auto mark = [&] {
        if (marks.back() != '[') marks += ',';
        for (const std::int64_t k : {static_cast<std::int64_t>(out.size() - start), guess, sum, std::int64_t{count}}) {
            marks += std::to_string(k);
            marks += ',';
        }
        marks.pop_back();
    };
    std::size_t left = every;
    for (const double v : data) {
        // The mark precedes the score that starts a new stretch, and that score already uses up
        // one of `every`.
        if (left-- == 0) {
            mark();
            left = every - 1;
        }
        // NaN and infinities fail the first test, so they never reach the integer cast.
        const bool whole = std::fabs(v) <= small && std::trunc(v) == v;
        const std::int64_t d = whole ? static_cast<std::int64_t>(v) - guess : 0;
        // Outside the single characters: 0, 1, 2, ... for half, -half - 1, half + 1, ...
        const std::int64_t beyond = d >= half ? 2 * (d - half) : 2 * (-half - 1 - d) + 1;
        // With a guess of 4000, 4010 is code 55. 4050 gives beyond = 10, coded 90 then 10; 3950
        // gives 9, coded 90 then 9.
        if (whole && d >= -half && d < half) {
            out += code(d + half);
        } else if (whole && beyond < pairs) {
            out += code(singles + beyond / alphabet);
            out += code(beyond % alphabet);
        } else {
            out += escape;
            append_exact(out, v);
            out += ',';
        }
        // Other scores leave the guess alone, but a whole one counts even if it was escaped.
        if (!whole) continue;
        sum += static_cast<std::int64_t>(v);
        if (++count == 8) {
            guess = floor_div(sum, 8);
            sum = 0;
            count = 0;
        }
    }
    if (!data.empty()) mark();
    marks += "]}";
}

}  // namespace page
