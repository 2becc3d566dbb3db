// Reading a score or a count out of its text.
#include <benchmark/benchmark.h>

#include <string_view>

#include "text/number_reading.h"

namespace {

// BENCHMARK_CAPTURE passes the text in, so each case below differs only in its input.
// DoNotOptimize keeps the compiler from dropping a call whose result goes unused.
void read_score(benchmark::State& state, std::string_view text) {
    while (state.KeepRunning()) benchmark::DoNotOptimize(text::read_score(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(read_score, typical, "1468.79");
BENCHMARK_CAPTURE(read_score, blanks_around, "  1468.79  ");
// Full-width digits take three bytes each in UTF-8, so this input isn't plain ASCII.
BENCHMARK_CAPTURE(read_score, full_width_digits, "\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x96\xEF\xBC\x98");
// The same value as the typical case, written differently.
BENCHMARK_CAPTURE(read_score, exponent, "1.46879e3");
BENCHMARK_CAPTURE(read_score, not_a_number, "1468.79 pts");

// The count has a blank before it and a carriage return after it, so trimming is timed as well.
void read_count(benchmark::State& state) {
    while (state.KeepRunning()) benchmark::DoNotOptimize(text::read_count(" 1000\r"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_count);

void format_whole(benchmark::State& state) {
    while (state.KeepRunning()) benchmark::DoNotOptimize(text::format_whole(1468.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(format_whole);

}  // namespace
