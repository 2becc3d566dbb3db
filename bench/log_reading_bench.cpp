// Reading a log file and listing its scores as the program does once the
// runs are over, with a pool made for the reading as the program makes
// one: the time by the log's size, which must rise smoothly where helpers
// start to pay. In process, so that what a whole run adds around it (the
// process's start, the page's fsync, the opener) doesn't hide a step of a
// tenth of a millisecond. The listing goes to standard output: run it with
// --benchmark_out and standard output sent to /dev/null.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "report/score_report.h"
#include "run_text.h"

namespace {

namespace fs = std::filesystem;

void log_reading(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) << 10;
    const fs::path before = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "r15-log-reading-bench";
    fs::create_directories(dir);
    {
        std::string log;
        for (unsigned run = 0; log.size() < bytes; ++run) log += bench::run_text(run);
        log.resize(bytes);
        std::ofstream(dir / "pyR15.txt", std::ios::binary) << log;
    }
    fs::current_path(dir);
    std::size_t nums = 0;
    for (auto _ : state) {
        nums = report::score_report(dir.string()).nums;
    }
    fs::current_path(before);
    fs::remove_all(dir);
    state.counters["scores"] = static_cast<double>(nums);
}
BENCHMARK(log_reading)->DenseRange(1024, 8192, 256)->Unit(benchmark::kMillisecond);

}  // namespace
