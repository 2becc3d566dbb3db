// Linux: interrupts are signals, noted by their handler and acted on by the
// main thread where it waits (the prompt's read, the run's wait). OS calls
// only; what they mean, and every report, is in interrupts.cpp.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>

#include "platform/interrupts_os.h"
#include "platform/os_posix.h"

namespace platform::os {
namespace {

// Interrupts end the program.
constexpr std::array<int, 3> interrupt_signals{SIGINT, SIGTERM, SIGHUP};

sigset_t& handled() {
    static sigset_t set = [] {
        sigset_t empty;
        sigemptyset(&empty);
        return empty;
    }();
    return set;
}

// The interrupt that came, for the main thread to act on. The handler does
// nothing else: whatever stops, reports and ends is ordinary code.
volatile std::sig_atomic_t pending = 0;

// C++ linkage in an anonymous namespace: not exported, and a valid handler
// for the compilers we build with.
void on_interrupt(int sig) { pending = sig; }

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : interrupt_signals) sigaddset(&set, sig);
    return set;
}

}  // namespace

const sigset_t& handled_interrupts() { return handled(); }

bool is_interrupt(int sig) {
    return std::find(interrupt_signals.begin(), interrupt_signals.end(), sig) != interrupt_signals.end();
}

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    action.sa_mask = interrupt_set();
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns with EINTR, to act on it
    for (const int sig : interrupt_signals) {
        struct sigaction old {};
        // An interrupt ignored by whoever started us (nohup, say) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        if (::sigaction(sig, &action, nullptr) == 0) sigaddset(&handled(), sig);
    }
    // Inherited as blocked, an interrupt would never reach us where we wait.
    (void)::sigprocmask(SIG_UNBLOCK, &handled(), nullptr);
}

int pending_interrupt() noexcept { return pending; }

const char* signal_name(int signal) noexcept {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "SIGHUP";
    }
}

void end_by(int signal) noexcept {
    // Dies by the signal itself, so that the caller sees how we ended.
    (void)::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    (void)::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)::raise(signal);
    ::_exit(128 + signal);
}

void lock_state() noexcept {}
void unlock_state() noexcept {}

}  // namespace platform::os
