// One sampler serves a whole series: each run's clock comes from samples
// taken on that run's own beat, and none of one run's samples reach the next.
#include "platform/clock_sampler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/internal.h"

namespace {

using namespace std::chrono_literals;
constexpr auto interval = platform::ClockSampler::interval;

TEST(ClockSampler, SamplesEachRunFromItsOwnStartAndNothingOfTheRunBefore) {
    const bool known = platform::os::ClockSource().read_mhz().has_value();
    platform::ClockSampler sampler;

    sampler.start();
    std::this_thread::sleep_for(2 * interval + 200ms);
    const auto long_run = sampler.stop();
    EXPECT_EQ(long_run.has_value(), known) << "a run of two intervals and more";
    if (long_run) {
        EXPECT_GT(long_run->lowest_mhz, 0);
        EXPECT_LE(long_run->lowest_mhz, long_run->mean_mhz);
    }

    // Straight after the long run, and after a pause of more than an
    // interval between runs: a run shorter than the interval has no clock.
    for (const auto pause : {0ms, interval + 150ms}) {
        std::this_thread::sleep_for(pause);
        sampler.start();
        std::this_thread::sleep_for(interval / 5);
        EXPECT_FALSE(sampler.stop().has_value()) << "a short run after a pause of " << pause.count() << " ms";
    }
}

}  // namespace
