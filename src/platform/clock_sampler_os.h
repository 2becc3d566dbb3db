// Inside the platform layer only (and its tests): the OS calls that
// clock_sampler.cpp stands on, one implementation each in
// clock_sampler_posix.cpp and clock_sampler_win32.cpp. Nothing here fails:
// where the system gives no clock, the clock is unknown.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {

// One reading of the processor's clock after another, from whatever the
// system offers; one per sampler thread.
class ClockSource {
public:
    ClockSource() noexcept;  // opens what the system has
    ~ClockSource();
    ClockSource(const ClockSource&) = delete;
    ClockSource& operator=(const ClockSource&) = delete;

    // MHz, averaged over the processors; nothing where unknown.
    std::optional<double> read_mhz() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Linux: the mean of cpufreq's scaling_cur_freq over the online processors
// under `root` (sys/devices/system/cpu), else the mean of the "cpu MHz"
// lines of its proc/cpuinfo; nothing where neither gives a clock. A test
// points `root` at a tree of its own.
std::optional<double> clock_mhz_under(const std::string& root) noexcept;

// Windows: performance counters read through PDH by their English paths,
// which hold on a Windows in any language. pdh.dll is loaded on first use,
// so a system without it starts all the same and only lacks the counters.
class PdhCounters {
public:
    // Adds every path to one query and takes a first collection, which
    // rate counters need to compare the next one against. ok() is false
    // when PDH or any of the counters is missing.
    explicit PdhCounters(const std::vector<std::wstring>& english_paths) noexcept;
    ~PdhCounters();
    PdhCounters(const PdhCounters&) = delete;
    PdhCounters& operator=(const PdhCounters&) = delete;

    bool ok() const noexcept { return impl_ != nullptr; }
    // Collects and gives each counter's value (never capped at 100), in
    // the order of the paths; nothing when any has no valid value.
    std::optional<std::vector<double>> collect() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::os
