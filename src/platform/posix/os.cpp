// Linux helpers that the OS files of every piece share. OS calls only.
#include "platform/posix/os.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// Writes to descriptors, waits for signals, and prepares the argument list and attributes for
// starting a program. OS error numbers pass through reason() into an Error or a StartFailure, so
// callers get values and no exceptions for them. wait_signal() relies on its signals being
// blocked, which a live SignalsHeld ensures; the mask it saved can go on to SpawnAttributes.
Error write_fd(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR && pending_interrupt() == 0) continue;
            return reason(errno);
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round offers the other
        // 6.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

SignalsHeld::SignalsHeld(const sigset_t& set) {
    // Can't fail with a valid `how`; the result is the old mask.
    (void)::sigprocmask(SIG_BLOCK, &set, &old_);
}

SignalsHeld::~SignalsHeld() { (void)::sigprocmask(SIG_SETMASK, &old_, nullptr); }

int wait_signal(const sigset_t& set, std::chrono::milliseconds timeout) {
    siginfo_t info{};
    int sig = 0;
    if (timeout.count() < 0) {
        sig = ::sigwaitinfo(&set, &info);
    } else {
        // 2500 ms becomes 2 s and 500,000,000 ns; the nanoseconds must stay below one second.
        const timespec limit{static_cast<time_t>(timeout.count() / 1000),
                             static_cast<long>(timeout.count() % 1000) * 1'000'000};
        sig = ::sigtimedwait(&set, &info, &limit);
    }
    // A timeout and an interruption by a handler for another signal both give -1, hence 0.
    return sig < 0 ? 0 : sig;
}

std::vector<char*> argv_for(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    return argv;
}

SpawnAttributes::SpawnAttributes(const sigset_t& mask) {
    if (const int e = posix_spawnattr_init(&attr_); e != 0) {
        failure_ = StartFailure{StartStep::attributes, reason(e)};
        return;
    }
    // From here on the destructor has an object to destroy, even if a later step fails.
    ready_ = true;
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int sig : quiet_signals) sigaddset(&defaults, sig);
    check(posix_spawnattr_setsigdefault(&attr_, &defaults), StartStep::signal_defaults);
    check(posix_spawnattr_setsigmask(&attr_, &mask), StartStep::signal_mask);
    check(posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID),
          StartStep::flags);
}

SpawnAttributes::~SpawnAttributes() {
    if (ready_) (void)posix_spawnattr_destroy(&attr_);  // fails only for an object never made
}

void SpawnAttributes::check(int e, StartStep step) {
    // Later steps still run after a failure, but can't replace the first one recorded.
    if (e != 0 && !failure_) failure_ = StartFailure{step, reason(e)};
}

}  // namespace platform::os
