// Picking the report lines out of a log held in memory, in MB/s.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "run_text.h"
#include "scan/log_scanner.h"
#include "text/utf8.h"

namespace {

// Times scan::LogScanner over logs of about 4 MiB made in memory. Each benchmark makes its log
// once, as a function-local static, and passes it to scan(), which feeds it in 64 KiB blocks to a
// new scanner per iteration, then reports bytes per second and how many lines or scores were
// found. The benchmarks differ in line ends, report lines, Chinese text, line length, what the
// scanner keeps and which kernel it runs.
constexpr std::size_t log_size = std::size_t{4} << 20;
constexpr std::size_t block = std::size_t{64} << 10;

std::string make_log(std::string_view eol, bool chinese, bool reports = true) {
    std::string log;
    for (unsigned run = 0; log.size() < log_size; ++run) {
        std::string text = bench::run_text(run, eol, chinese);
        // Spoils the first marker in each run's text. The find must hit, as replace throws
        // std::out_of_range when given npos.
        if (!reports) text.replace(text.find(scan::marker), scan::marker.size(), "Xendering (Multiple GPU]");
        log += text;
    }
    // Cuts the last run short, perhaps within a line, so that logs made here are the same size
    // whatever their line ends or text.
    log.resize(log_size);
    return log;
}

// One line of a mebibyte after another, the marker in every eighth.
std::string long_lines() {
    std::string log;
    for (unsigned n = 0; log.size() < log_size; ++n) {
        std::string line(std::size_t{1} << 20, 'x');
        if (n % 8 == 7) line.replace(line.size() - 40, scan::marker.size(), scan::marker);
        log += line + "\n";
    }
    return log;
}

void scan(benchmark::State& state, const std::string& log, scan::Keeps keeps = scan::Keeps::every_report_line,
          scan::kernels::Kernel kernel = scan::kernels::fastest_kernel()) {
    std::size_t found = 0;
    while (state.KeepRunning()) {
        scan::LogScanner scanner(text::decode_strict_utf8, kernel, keeps);
        // A line may straddle two blocks, and substr shortens the last block to what is left.
        for (std::size_t at = 0; at < log.size(); at += block) scanner.feed(std::string_view(log).substr(at, block));
        scanner.finish();
        // A scores-only scan is counted by its scores, though the counter below is still called
        // report_lines.
        found = keeps == scan::Keeps::scores ? scanner.scores().size() : scanner.report_lines().size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
    state.counters["report_lines"] = static_cast<double>(found);
}

void ascii_crlf(benchmark::State& state) {
    static const std::string log = make_log("\r\n", false);
    scan(state, log);
}
// As the program reads a log: the scores only.
void ascii_crlf_scores(benchmark::State& state) {
    static const std::string log = make_log("\r\n", false);
    scan(state, log, scan::Keeps::scores);
}
// The same with each kernel that this processor runs, the portable one first.
void ascii_crlf_scores_by_kernel(benchmark::State& state) {
    static const std::string log = make_log("\r\n", false);
    const auto kernels = scan::kernels::usable_kernels();
    const auto k = static_cast<std::size_t>(state.range(0));
    // How many kernels are usable depends on the processor, while the registration below asks for
    // indices 0 to 2, so an index past the end is reported here instead of read.
    if (k >= kernels.size()) return state.SkipWithError("not on this processor");
    state.SetLabel(kernels[k].name);
    scan(state, log, scan::Keeps::scores, kernels[k].kernel);
}
void ascii_lf(benchmark::State& state) {
    static const std::string log = make_log("\n", false);
    scan(state, log);
}
void no_report_lines(benchmark::State& state) {
    static const std::string log = make_log("\r\n", false, false);
    scan(state, log);
}
void chinese_line_per_run(benchmark::State& state) {
    static const std::string log = make_log("\r\n", true);
    scan(state, log);
}
void mebibyte_lines(benchmark::State& state) {
    static const std::string log = long_lines();
    scan(state, log);
}
BENCHMARK(ascii_crlf)->Unit(benchmark::kMillisecond);
BENCHMARK(ascii_crlf_scores)->Unit(benchmark::kMillisecond);
BENCHMARK(ascii_crlf_scores_by_kernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ascii_lf)->Unit(benchmark::kMillisecond);
BENCHMARK(no_report_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(chinese_line_per_run)->Unit(benchmark::kMillisecond);
BENCHMARK(mebibyte_lines)->Unit(benchmark::kMillisecond);

}  // namespace
