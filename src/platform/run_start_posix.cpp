// Linux: the benchmark and its sentinel, each forked and set up before it
// runs, with nothing but system calls between the fork and the exec. OS
// calls only; the reports are in run.cpp.
#include "platform/run_start_posix.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_posix.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by every C library

namespace platform::os {
namespace {

// What the benchmark's process tells us through its pipe when a step before
// the program's start fails; the pipe closes unwritten when it starts.
struct ChildFailure {
    StartStep step;
    int error;
};

void set_disposition(int sig, void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    (void)::sigaction(sig, &action, nullptr);
}

// In the child: dies with the parent that forked it, or at once if that
// has died already.
bool tied_to(pid_t parent) noexcept { return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent; }

[[noreturn]] void become_benchmark(const char* program, char* const* argv, int log, const sigset_t& mask, pid_t parent,
                                   int report) noexcept {
    const auto fail = [report](StartStep step) {
        const ChildFailure failure{step, errno};
        (void)!::write(report, &failure, sizeof failure);
        ::_exit(127);
    };
    if (::setpgid(0, 0) != 0) fail(StartStep::process_group);
    if (!tied_to(parent)) fail(StartStep::tie_to_us);
    if (::dup2(log, STDOUT_FILENO) < 0) fail(StartStep::stdout_to_log);
    if (const int claim = claim_descriptor(); claim >= 0 && ::fcntl(claim, F_SETFD, 0) != 0) fail(StartStep::claim);
    for (const int sig : quiet_signals) set_disposition(sig, SIG_DFL);
    if (::sigprocmask(SIG_SETMASK, &mask, nullptr) != 0) fail(StartStep::signal_mask);
    ::execve(program, argv, environ);
    fail(StartStep::create);
    ::_exit(127);  // not reached: fail() exits
}

[[noreturn]] void be_sentinel(pid_t group, const sigset_t& interrupts, pid_t parent) noexcept {
    if (!tied_to(parent)) ::_exit(0);
    // Job control is the benchmark's; SIGTERM must reach us whatever we inherited.
    for (const int sig : {SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) set_disposition(sig, SIG_IGN);
    set_disposition(SIGTERM, SIG_DFL);
    sigset_t waited = interrupts;
    sigaddset(&waited, SIGTERM);
    (void)::sigprocmask(SIG_BLOCK, &waited, nullptr);
    if (::setpgid(0, group) != 0) ::_exit(0);
    while (true) {
        // Of two that are pending, the lower number comes first: an
        // interrupt before the SIGTERM that ends the run.
        const int sig = ::sigwaitinfo(&waited, nullptr);
        if (sig == SIGTERM) ::_exit(0);
        if (sig > 0) ::_exit(sig);
    }
}

// What the child wrote before it would have started the program, if anything.
std::optional<ChildFailure> read_failure(int report) {
    ChildFailure child{};
    ssize_t got = 0;
    while ((got = ::read(report, &child, sizeof child)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof child)) return std::nullopt;
    return child;
}

void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

pid_t start_benchmark(const std::string& program, const std::vector<std::string>& args, int log, const sigset_t& mask,
                      std::optional<StartFailure>& failure) {
    std::array<int, 2> report{};
    if (::pipe2(report.data(), O_CLOEXEC) != 0) {
        failure = StartFailure{StartStep::create, reason(errno)};
        return 0;
    }
    const std::vector<char*> argv = argv_for(program, args);  // made before the fork: the child only calls the OS
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        (void)::close(report[0]);
        become_benchmark(program.c_str(), argv.data(), log, mask, parent, report[1]);
    }
    const int fork_error = errno;
    (void)::close(report[1]);
    if (pid < 0) {
        (void)::close(report[0]);
        failure = StartFailure{StartStep::create, reason(fork_error)};
        return 0;
    }
    (void)::setpgid(pid, pid);  // here too, so that the group is there before the sentinel joins it
    const std::optional<ChildFailure> child = read_failure(report[0]);
    (void)::close(report[0]);
    if (!child) return pid;
    reap(pid);
    failure = StartFailure{child->step, reason(child->error)};
    return 0;
}

pid_t start_sentinel(pid_t group, const sigset_t& interrupts) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) be_sentinel(group, interrupts, parent);
    if (pid < 0) return 0;
    (void)::setpgid(pid, group);  // here too, before the group gets the terminal
    return pid;
}

int sentinel_interrupt(int status) {
    if (!WIFEXITED(status)) return 0;
    const int sig = WEXITSTATUS(status);
    return sig == SIGINT || sig == SIGHUP ? sig : 0;
}

}  // namespace platform::os
