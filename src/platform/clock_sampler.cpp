#include "platform/clock_sampler.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <span>
#include <thread>

#include "platform/internal.h"
#include "platform/threads.h"

// os::ClockSource (internal.h): one reading of the clock after another.
#include "clock_sampler.inc"  // the system's: posix/ or win32/

namespace platform {

std::optional<RunClock> summarise_clock(std::span<const double> samples_mhz) {
    if (samples_mhz.empty()) return std::nullopt;
    const double sum = std::accumulate(samples_mhz.begin(), samples_mhz.end(), 0.0);
    return RunClock{sum / static_cast<double>(samples_mhz.size()),
                    *std::min_element(samples_mhz.begin(), samples_mhz.end())};
}

ClockSampler::ClockSampler() noexcept {
    try {
        samples_mhz_.reserve(1024);
        thread_ = start_thread([this] { serve(); });
    } catch (const std::exception&) {
        // no thread or no memory to spare: the series goes on with its clock unknown
    }
}

ClockSampler::~ClockSampler() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        state_ = State::quitting;
    }
    wake_.notify_one();
    thread_.join();  // throws only when misused, as a thread joining itself
}

// Neither start() nor stop() wakes the thread: to wake a thread on another
// processor twice a run cost an instant benchmark's run about 0.1 ms, a
// fifth of it (1,000 runs, five rounds). The thread looks in every interval
// instead, and samples a run on the run's own beat.
void ClockSampler::start() noexcept {
    const std::lock_guard lock(mutex_);
    samples_mhz_.clear();
    state_ = State::sampling;
    ++run_;
    run_start_ = std::chrono::steady_clock::now();
}

std::optional<RunClock> ClockSampler::stop() noexcept {
    const std::lock_guard lock(mutex_);
    state_ = State::idle;
    std::optional<RunClock> clock = summarise_clock(samples_mhz_);
    samples_mhz_.clear();
    return clock;
}

void ClockSampler::serve() noexcept {
    std::unique_lock lock(mutex_);
    while (state_ != State::quitting) {
        if (state_ == State::sampling)
            sample_run(lock, run_, run_start_);
        else
            (void)wake_.wait_for(lock, interval);
    }
}

void ClockSampler::sample_run(std::unique_lock<std::mutex>& lock, std::uint64_t run,
                              std::chrono::steady_clock::time_point start) noexcept {
    const auto over = [this, run] { return state_ != State::sampling || run_ != run; };
    lock.unlock();
    // Opened for each run on this thread rather than by the run's starter:
    // however long the system takes to offer its counters, the benchmark is
    // not kept waiting, and a rate counter starts from the run's beginning.
    os::ClockSource source;
    lock.lock();
    for (auto next = start + interval;; next += interval) {
        if (wake_.wait_until(lock, next, over)) return;
        lock.unlock();
        const std::optional<double> mhz = source.read_mhz();
        lock.lock();
        if (over()) return;  // a reading taken as the run ended belongs to none
        if (!mhz) continue;
        try {
            samples_mhz_.push_back(*mhz);
        } catch (const std::exception&) {
            return;  // out of memory: the samples so far stand for the run
        }
    }
}

}  // namespace platform
