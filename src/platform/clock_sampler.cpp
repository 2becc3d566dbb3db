#include "platform/clock_sampler.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <span>
#include <thread>

#include "platform/clock_sampler_os.h"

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
        thread_ = std::thread([this] { sample_until_stopped(); });
    } catch (const std::exception&) {
        // no thread or no memory to spare: the run goes on with its clock unknown
    }
}

ClockSampler::~ClockSampler() { (void)stop(); }

void ClockSampler::sample_until_stopped() noexcept {
    // Opened here rather than by the run's starter: however long the system
    // takes to offer its counters, the benchmark is not kept waiting.
    os::ClockSource source;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
        lock.unlock();
        const std::optional<double> mhz = source.read_mhz();
        lock.lock();
        if (!mhz) continue;
        try {
            samples_mhz_.push_back(*mhz);
        } catch (const std::exception&) {
            return;  // out of memory: the samples so far stand for the run
        }
    }
}

std::optional<RunClock> ClockSampler::stop() noexcept {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();  // throws only when misused, as a thread joining itself
    }
    return summarise_clock(samples_mhz_);
}

}  // namespace platform
