// Linux: the page goes to the desktop's opener, xdg-open, started in a
// session of its own and away from our standard streams, so that neither
// it nor the browser it may wait for holds us or whoever reads our output.
// OS calls only; what its end means, and every report, is in opener.cpp.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "platform/opener_os.h"
#include "platform/os_posix.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by every C library

namespace platform::os {
namespace {

// Its stdin and stdout on /dev/null; its stderr ours where that is a
// terminal, which its messages may reach and which nobody reads to its end.
class OpenerStreams {
public:
    OpenerStreams() {
        ready_ = posix_spawn_file_actions_init(&actions_) == 0;
        if (!ready_) return;
        add(posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
        add(posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0));
        if (::isatty(STDERR_FILENO) == 0)
            add(posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
    }
    ~OpenerStreams() {
        if (ready_) (void)posix_spawn_file_actions_destroy(&actions_);  // fails only for an object never made
    }
    OpenerStreams(const OpenerStreams&) = delete;
    OpenerStreams& operator=(const OpenerStreams&) = delete;
    const posix_spawn_file_actions_t* get() const { return &actions_; }
    int error() const { return ready_ ? error_ : ENOMEM; }

private:
    void add(int e) {
        if (e != 0 && error_ == 0) error_ = e;
    }
    posix_spawn_file_actions_t actions_{};
    bool ready_ = false;
    int error_ = 0;
};

Opening finished(Opening o, Opening::End end, int status) {
    o.end = end;
    o.status = status;
    return o;
}

// What the opener's exit status says.
Opening ended(const Opening& o, int status) {
    if (WIFSIGNALED(status)) return finished(o, Opening::End::signalled, WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return finished(o, Opening::End::exited, WEXITSTATUS(status));
    return o;
}

// Waits up to `moment` for `pid` to end, or for an interrupt, with both
// held back.
Opening wait_briefly(pid_t pid, const sigset_t& waited, std::chrono::milliseconds moment, Opening o) {
    const auto deadline = std::chrono::steady_clock::now() + moment;
    while (true) {
        if (const int pending = pending_interrupt(); pending != 0)
            return finished(o, Opening::End::interrupted, pending);
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return ended(o, status);
        if (done < 0 && errno != EINTR) {
            o.end = Opening::End::not_waited;
            o.reason = reason(errno);
            return o;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return o;  // still at it: left to itself
        if (const int sig = wait_signal(waited, left); is_interrupt(sig))
            return finished(o, Opening::End::interrupted, sig);
    }
}

}  // namespace

Opening hand_to_desktop(const std::string& path, std::chrono::milliseconds moment) {
    Opening o;
    o.opener = "xdg-open";
    sigset_t waited = handled_interrupts();
    sigaddset(&waited, SIGCHLD);
    const SignalsHeld held(waited);  // before the start, so that its end can't slip by
    const auto not_started = [&o](const StartFailure& failure) {
        o.end = Opening::End::not_started;
        o.start = failure;
        return o;
    };
    const SpawnAttributes attributes(held.old());
    if (attributes.failure()) return not_started(*attributes.failure());
    const OpenerStreams streams;
    if (streams.error() != 0) return not_started({StartStep::file_actions, reason(streams.error())});
    // argv points into `args`, which must outlive the spawn.
    const std::vector<std::string> args{path};
    std::vector<char*> argv = argv_for(o.opener, args);
    pid_t pid = 0;
    if (const int e = ::posix_spawnp(&pid, o.opener.c_str(), streams.get(), attributes.get(), argv.data(), environ);
        e != 0)
        return not_started({StartStep::create, reason(e)});
    return wait_briefly(pid, waited, moment, o);
}

}  // namespace platform::os
