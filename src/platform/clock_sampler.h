// The processor's running clock, sampled while a benchmark run goes, so
// that a score can be read beside the clock it was made at. Nothing here
// fails the program or holds up a run: where the system gives no clock,
// or no thread, the clock is simply unknown.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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

// Samples the clock every `interval` while a run goes, on one thread for
// the whole series: started once rather than for every run, which would
// cost a short run more than the run loop itself. The thread sleeps in
// between; a run's samples come every interval from its start.
class ClockSampler {
public:
    static constexpr std::chrono::milliseconds interval{500};

    ClockSampler() noexcept;
    ~ClockSampler();
    ClockSampler(const ClockSampler&) = delete;
    ClockSampler& operator=(const ClockSampler&) = delete;

    // Begins a run's sampling.
    void start() noexcept;
    // Ends it and sums it up; nothing for a run shorter than the interval
    // or where the clock is unknown.
    std::optional<RunClock> stop() noexcept;

private:
    enum class State { idle, sampling, quitting };

    void serve() noexcept;
    void sample_run(std::unique_lock<std::mutex>& lock, std::uint64_t run,
                    std::chrono::steady_clock::time_point start) noexcept;

    std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::idle;
    std::uint64_t run_ = 0;  // which run's samples a reading belongs to
    std::chrono::steady_clock::time_point run_start_;
    std::vector<double> samples_mhz_;
    std::thread thread_;
};

}  // namespace platform
