// Inside the platform layer only: what the Linux files of every piece share.
// The set is written for Linux: besides POSIX it takes /proc, the child
// subreaper and sigtimedwait.
#pragma once

#include <spawn.h>

#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_base.h"

namespace platform::os {

inline Reason reason(int error) { return Reason{static_cast<unsigned long>(error), false}; }

inline int fd_of(File file) { return static_cast<int>(file); }

// All of `data` to the descriptor. A write blocked when an interrupt comes
// gives up, with the reason, so that the interrupt is acted on.
Error write_fd(int fd, std::string_view data);

// Signals that we ignore so that the failed write behind them is reported;
// a program we start gets their default back.
constexpr std::array<int, 2> quiet_signals{SIGPIPE, SIGXFSZ};

// Holds the given signals back for the object's lifetime.
class SignalsHeld {
public:
    explicit SignalsHeld(const sigset_t& set);
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    const sigset_t& old() const { return old_; }

private:
    sigset_t old_{};
};

// Waits up to `timeout` (forever if negative) for a signal of `set`, which
// is held back; returns it, or 0 after the timeout.
int wait_signal(const sigset_t& set, std::chrono::milliseconds timeout);

// The interrupts that end us: those not ignored by whoever started us
// (posix/interrupts.inc).
const sigset_t& handled_interrupts();
bool is_interrupt(int sig);

// Once at start, before interrupts are caught: what a run leaves running
// can be found and ended, and the benchmark's end can be waited for
// (posix/run.inc).
void take_charge_of_children();

// The folder claim's locked descriptor, for a benchmark run to hold it too;
// -1 while there is none (posix/folder_claim.inc).
int claim_descriptor() noexcept;

// The running clock (clock_sampler): the mean of cpufreq's scaling_cur_freq over the online processors
// under `root` (sys/devices/system/cpu), else the mean of the "cpu MHz"
// lines of its proc/cpuinfo; nothing where neither gives a clock. A test
// points `root` at a tree of its own.
std::optional<double> clock_mhz_under(const std::string& root) noexcept;

// argv for a spawn, pointing into `program` and `args`, which must outlive it.
std::vector<char*> argv_for(const std::string& program, const std::vector<std::string>& args);

// The child gets default handling of the quiet signals back, the signal
// mask we had before holding signals back, and a session of its own.
class SpawnAttributes {
public:
    explicit SpawnAttributes(const sigset_t& mask);
    ~SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attr_; }
    // The first step that failed, with its reason.
    const std::optional<StartFailure>& failure() const { return failure_; }

private:
    void check(int e, StartStep step);
    posix_spawnattr_t attr_{};
    bool ready_ = false;
    std::optional<StartFailure> failure_;
};

}  // namespace platform::os
