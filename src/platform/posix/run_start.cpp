// Linux: the benchmark, started as posix_spawn starts a program but tied to
// us on its way, and its sentinel, forked; nothing but system calls between
// the start and the exec. OS calls only; the reports are in run.cpp.
#include "platform/posix/run_start.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/os.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by every C library

namespace platform::os {
namespace {

// The step before the program's start that failed, and why.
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

// What the benchmark's process needs before it becomes the benchmark, and
// what it leaves there if a step fails. The process shares our memory until
// its exec (we are held until then), so it reads this where it stands and
// writes its failure into it: no pipe, and no copy of our pages.
struct BenchmarkStart {
    const char* program;
    std::vector<char*> argv;
    int log;
    const sigset_t& mask;
    pid_t parent;
    // The signals we catch, whose handlers the child must drop.
    const sigset_t& caught;
    ChildFailure failure{};
    bool failed = false;
};

// Enough for the system calls below; the process has no other use for it.
constexpr std::size_t child_stack_size = std::size_t{64} << 10;

// A handler of ours must never run in the child: it would act on our
// memory. All signals are held there until the program's own mask is set,
// so every signal we catch goes back to its default first. Asking the
// system after every signal's handler instead took 64 calls a run, the
// most of what a run of an instant stand-in cost the loop beyond what a
// shell's loop pays.
void drop_our_handlers(const sigset_t& caught) noexcept {
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&caught, sig) == 1) set_disposition(sig, SIG_DFL);
}

int become_benchmark(void* arg) noexcept {
    auto& start = *static_cast<BenchmarkStart*>(arg);
    const auto fail = [&start](StartStep step) {
        start.failure = ChildFailure{step, errno};
        start.failed = true;
        ::_exit(127);
    };
    drop_our_handlers(start.caught);
    if (::setpgid(0, 0) != 0) fail(StartStep::process_group);
    if (!tied_to(start.parent)) fail(StartStep::tie_to_us);
    if (::dup2(start.log, STDOUT_FILENO) < 0) fail(StartStep::stdout_to_log);
    if (const int claim = claim_descriptor(); claim >= 0 && ::fcntl(claim, F_SETFD, 0) != 0) fail(StartStep::claim);
    for (const int sig : quiet_signals) set_disposition(sig, SIG_DFL);
    if (::sigprocmask(SIG_SETMASK, &start.mask, nullptr) != 0) fail(StartStep::signal_mask);
    ::execve(start.program, start.argv.data(), environ);
    fail(StartStep::create);
    return 127;  // not reached: fail() exits
}

// Starts the benchmark's process on `stack`, sharing our memory, and
// returns once it has become the benchmark or failed on its way (as
// posix_spawn starts a program, which can't tie it to us). Every signal is
// held meanwhile, so that none is handled in the child. Its pid, or -1 with
// the error in start.failure.
pid_t clone_and_wait(BenchmarkStart& start, std::array<char, child_stack_size>& stack) {
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    (void)::pthread_sigmask(SIG_SETMASK, &all, &before);
    char* const top = stack.data() + stack.size();  // stacks grow down on every Linux we build for
    const pid_t pid = ::clone(become_benchmark, top, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    if (pid < 0) start.failure.error = errno;
    (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return pid;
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

void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

pid_t start_benchmark(const std::string& program, const std::vector<std::string>& args, int log, const sigset_t& mask,
                      std::optional<StartFailure>& failure) {
    // The interrupts are all the handlers we have.
    BenchmarkStart start{program.c_str(), argv_for(program, args), log, mask, ::getpid(), handled_interrupts()};
    // Made before the clone: the child only calls the OS. The stack is left
    // as it is: the child needs no zeros, and clearing it took a tenth of
    // the time we spend on a run.
    alignas(16) std::array<char, child_stack_size> stack;
    const pid_t pid = clone_and_wait(start, stack);
    if (pid < 0) {
        failure = StartFailure{StartStep::create, reason(start.failure.error)};
        return 0;
    }
    (void)::setpgid(pid, pid);  // here too, so that the group is there before the sentinel joins it
    if (!start.failed) return pid;
    reap(pid);
    failure = StartFailure{start.failure.step, reason(start.failure.error)};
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
