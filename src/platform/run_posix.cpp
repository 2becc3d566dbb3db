// Linux: a run is the benchmark's process group, plus what left it and
// became our child (we are the child subreaper), ended by signals. The
// benchmark gets our terminal's foreground while it runs, with a sentinel
// of ours beside it in its group that takes the keyboard's interrupts. OS calls only;
// what they mean, and every report, is in run.cpp.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_posix.h"
#include "platform/process_tree_posix.h"
#include "platform/run_os.h"
#include "platform/run_start_posix.h"

namespace platform::os {
namespace {

// Our controlling terminal if we are in its foreground, else -1. There the
// benchmark gets the foreground for its run, so that it uses the terminal
// as it would in our own process group.
int foreground_terminal() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::tcgetpgrp(fd) != ::getpgrp()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void give_terminal(int terminal, pid_t group) {
    if (terminal < 0) return;
    // From the background tcsetpgrp raises SIGTTOU unless that is held back.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    const SignalsHeld held(ttou);
    (void)::tcsetpgrp(terminal, group);
}

// The benchmark was stopped by job control (Ctrl-Z, or reading the terminal
// from the background): we stop too, as we would have in one process group,
// and carry it on when we are carried on.
void follow_stop(int& terminal, pid_t group) {
    give_terminal(terminal, ::getpgrp());
    if (terminal >= 0) ::close(terminal);
    struct sigaction tstp {};
    (void)::sigaction(SIGTSTP, nullptr, &tstp);
    (void)::raise(tstp.sa_handler == SIG_IGN ? SIGSTOP : SIGTSTP);
    terminal = foreground_terminal();
    give_terminal(terminal, group);
    (void)::kill(-group, SIGCONT);
}

// With the terminal the benchmark got Ctrl-C in our stead: the signal that
// ended it, if it was one of those, else 0.
int interrupt_at_terminal(int status) {
    if (!WIFSIGNALED(status)) return 0;
    const int sig = WTERMSIG(status);
    return sig == SIGINT || sig == SIGQUIT || sig == SIGHUP ? sig : 0;
}

}  // namespace

void take_charge_of_children() {
    // Inherited as ignored, SIGCHLD would make the kernel reap our children
    // before we can wait for them; inherited as blocked, it would stay so
    // for the benchmark.
    (void)std::signal(SIGCHLD, SIG_DFL);
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    (void)::sigprocmask(SIG_UNBLOCK, &child, nullptr);
    // What a benchmark leaves running becomes ours, not init's, so that we
    // can end it; without it (an old kernel) it is ended as far as we see it.
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

File open_log(const std::string& path, bool /*truncate: see finish_log*/, Error& error) {
    // Without blocking, so that a FIFO nobody reads can't hang us.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) error = reason(errno);
    return fd < 0 ? no_file : fd;
}

namespace {

bool same_file(int a, int b) {
    struct stat first {};
    struct stat second {};
    return a >= 0 && b >= 0 && ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A regular file's name taken over by a new, empty file. In place instead
// where the folder takes no new file, or where the log itself is the
// folder claim, which must stay on the file that every series writes.
Error empty_log(int& fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return reason(errno);
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    if (!same_file(fd, claim_descriptor()) && ::unlink(path.c_str()) == 0) {
        const int fresh = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fresh < 0) return reason(errno);
        (void)::close(fd);
        fd = fresh;
        return std::nullopt;
    }
    if (::ftruncate(fd, 0) != 0) return reason(errno);
    return std::nullopt;
}

}  // namespace

Error finish_log(File& file, const std::string& path, bool truncate) {
    int fd = fd_of(file);
    if (truncate) {
        const Error error = empty_log(fd, path);
        file = fd;
        if (error) return error;
    }
    // Blocking again, as the benchmark expects; still appending.
    if (::fcntl(fd, F_SETFL, O_APPEND) != 0) return reason(errno);
    return std::nullopt;
}

// Interrupts and the children's news are taken in turn while a run lasts,
// never by a handler in the middle of a step.
struct Run {
    sigset_t waited = [] {
        sigset_t set = handled_interrupts();
        sigaddset(&set, SIGCHLD);
        return set;
    }();
    SignalsHeld held{waited};
    RunTree tree{our_children()};
    int terminal = foreground_terminal();
    pid_t pid = 0;
    pid_t sentinel = 0;  // while it runs
};

namespace {

// The interrupt that the sentinel took, once it has ended of itself; 0
// while it runs or if it took none.
int sentinel_news(Run& run) {
    int status = 0;
    if (run.sentinel == 0 || ::waitpid(run.sentinel, &status, WNOHANG) != run.sentinel) return 0;
    run.sentinel = 0;
    return sentinel_interrupt(status);
}

// Tells the sentinel that the run is over and waits for it; the interrupt
// that it took before, or 0.
int end_sentinel(Run& run) {
    if (run.sentinel == 0) return 0;
    (void)::kill(run.sentinel, SIGTERM);
    int status = 0;
    while (::waitpid(run.sentinel, &status, 0) < 0 && errno == EINTR) {
    }
    run.sentinel = 0;
    return sentinel_interrupt(status);
}

// Waits for the benchmark to end, or for an interrupt.
int wait_for_benchmark(Run& run) {
    while (true) {
        // One that came between our last look and holding interrupts back.
        if (const int pending = pending_interrupt(); pending != 0) return pending;
        int status = 0;
        const pid_t done = ::waitpid(run.pid, &status, WNOHANG | WUNTRACED);
        if (done == run.pid && WIFSTOPPED(status)) {
            const int stop = WSTOPSIG(status);
            if (stop == SIGTSTP || stop == SIGTTIN || stop == SIGTTOU) follow_stop(run.terminal, run.pid);
            continue;
        }
        if (done == run.pid) return run.terminal >= 0 ? interrupt_at_terminal(status) : 0;
        if (done < 0 && errno != EINTR) return 0;
        if (const int taken = sentinel_news(run); taken != 0) return taken;
        const int sig = wait_signal(run.waited, std::chrono::milliseconds{-1});
        if (is_interrupt(sig)) return sig;
    }
}

}  // namespace

void RunEnd::operator()(Run* run) const noexcept {
    (void)end_sentinel(*run);
    give_terminal(run->terminal, ::getpgrp());
    if (run->terminal >= 0) (void)::close(run->terminal);
    delete run;  // NOLINT(cppcoreguidelines-owning-memory): the deleter of RunPtr
}

RunPtr start_run(const std::string& program, const std::vector<std::string>& args, File log,
                 const std::string& /*log_path*/, std::optional<StartFailure>& failure) {
    RunPtr run(new Run());
    run->pid = start_benchmark(program, args, fd_of(log), run->held.old(), failure);
    if (run->pid == 0) return nullptr;
    run->tree.set_group(run->pid);
    if (run->terminal >= 0) {
        sigset_t keyboard;
        sigemptyset(&keyboard);
        for (const int sig : {SIGINT, SIGHUP})
            if (sigismember(&handled_interrupts(), sig) == 1) sigaddset(&keyboard, sig);
        run->sentinel = start_sentinel(run->pid, keyboard);
    }
    give_terminal(run->terminal, run->pid);
    return run;
}

int wait_benchmark(Run& run) {
    const int interrupt = wait_for_benchmark(run);
    // A Ctrl-C that the benchmark caught and ended on counts all the same.
    const int taken = end_sentinel(run);
    return interrupt != 0 ? interrupt : taken;
}

bool run_left_something(Run& run) { return !run.tree.gone(); }

void ask_to_end(Run& run, int interrupt) {
    // The same signal as ours for an interrupted run, a polite SIGTERM for
    // what an ended one left behind; SIGCONT for the stopped.
    run.tree.signal(interrupt != 0 ? interrupt : SIGTERM);
    run.tree.signal(SIGCONT);
}

void ask_new_to_end(Run& run, int interrupt) {
    run.tree.signal_new(interrupt != 0 ? interrupt : SIGTERM);
    run.tree.signal_new(SIGCONT);
}

void force_end(Run& run) { run.tree.signal(SIGKILL); }

int pause(Run& run, std::chrono::milliseconds step) {
    const int sig = wait_signal(run.waited, step);
    return is_interrupt(sig) ? sig : 0;
}

}  // namespace platform::os
