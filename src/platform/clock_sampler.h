// The processor's running clock, sampled while a benchmark run goes, so
// that a score can be read beside the clock it was made at. Nothing here
// fails the program or holds up a run: where the system gives no clock,
// or no thread, the clock is simply unknown.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace platform {

// A run's clock in MHz, over the samples taken while it ran.
struct RunClock {
    double mean_mhz = 0;
    double lowest_mhz = 0;
};

// Mean and lowest of `samples_mhz`; nothing without samples.
std::optional<RunClock> summarise_clock(std::span<const double> samples_mhz);

// Samples the clock every `interval` on a thread of its own, from its
// making until stop(); the thread sleeps in between and wakes at once for
// the stop.
class ClockSampler {
public:
    static constexpr std::chrono::milliseconds interval{500};

    ClockSampler() noexcept;
    ~ClockSampler();
    ClockSampler(const ClockSampler&) = delete;
    ClockSampler& operator=(const ClockSampler&) = delete;

    // Ends the sampling and sums it up; nothing for a run shorter than the
    // interval or where the clock is unknown.
    std::optional<RunClock> stop() noexcept;

private:
    void sample_until_stopped() noexcept;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<double> samples_mhz_;
    std::thread thread_;
};

}  // namespace platform
