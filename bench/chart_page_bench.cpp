// Writing the chart page, per score.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "page/chart_page.h"

namespace {

// Times page::chart_page over 10 to 1000000 made-up whole scores between 1420 and 1486, filled in
// before the timed loop, and reports scores per second and the page's size.
void chart_page(benchmark::State& state) {
    std::vector<double> data(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::trunc(1450 + 30 * std::sin(static_cast<double>(i) * 0.37) + static_cast<double>(i % 7));
    std::size_t size = 0;
    while (state.KeepRunning()) {
        // Each page is built and freed within the timed loop, so its allocation counts too.
        const std::string page = page::chart_page(data);
        size = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["page_bytes"] = static_cast<double>(size);
}
BENCHMARK(chart_page)->Arg(10)->Arg(2000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
