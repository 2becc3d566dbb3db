// What the clock sampler costs a run: the stand-in benchmark does a fixed
// amount of work on every hardware thread, timed with and without the
// sampler beside it, alternately, in three rounds.
//
// Usage: sampler_cost FAKE_R15 [MILLIONS [RUNS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock_sampler.h"
#include "platform/platform.h"

namespace {

double run_seconds(platform::ClockSampler& sampler, const std::string& program, bool sampled) {
    const auto start = std::chrono::steady_clock::now();
    if (sampled) sampler.start();
    platform::run_to_file(program, {"-cb_cpux"}, "pyR15.txt", platform::OutputMode::truncate);
    if (sampled) (void)sampler.stop();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sampler_cost FAKE_R15 [MILLIONS [RUNS]]\n");
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]).string();
    const std::string millions = argc > 2 ? argv[2] : "300";
    const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
    const auto dir = std::filesystem::temp_directory_path() / "r15-sampler-cost";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::ofstream("fake_r15_script.txt") << "burn " << millions << "\nscore 1500\n";
    platform::init_process();
    platform::ClockSampler sampler;
    for (int round = 1; round <= 3; ++round) {
        std::vector<double> with;
        std::vector<double> without;
        for (int k = 0; k < runs; ++k) {
            // Alternately first, so that a drift of the host weighs on both.
            const bool first = k % 2 == 0;
            (first ? with : without).push_back(run_seconds(sampler, program, first));
            (first ? without : with).push_back(run_seconds(sampler, program, !first));
        }
        const double a = median(without);
        const double b = median(with);
        std::printf("round %d: run %.3f s without the sampler, %.3f s with it (median of %d): %+.2f%%\n", round, a, b,
                    runs, (b / a - 1) * 100);
    }
    return 0;
}
