// Linux: the page goes to the desktop's opener, xdg-open, which is waited
// for, as it hands the page on and ends. OS calls only; what its end
// means, and every report, is in opener.cpp.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/opener_os.h"
#include "platform/os_posix.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not declared by every C library

namespace platform::os {
namespace {

// Waits for the child, retrying when a signal interrupts the wait.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

Opening hand_to_desktop(const std::string& path) {
    Opening o;
    o.opener = "xdg-open";
    const auto not_started = [&o](const StartFailure& failure) {
        o.end = Opening::End::not_started;
        o.start = failure;
        return o;
    };
    // argv points into `args`, which must outlive the spawn.
    const std::vector<std::string> args{path};
    std::vector<char*> argv = argv_for(o.opener, args);
    const SpawnAttributes attributes;
    if (attributes.failure()) return not_started(*attributes.failure());
    pid_t pid = 0;
    if (const int e = ::posix_spawnp(&pid, o.opener.c_str(), nullptr, attributes.get(), argv.data(), environ); e != 0)
        return not_started({StartStep::create, reason(e)});
    const int status = wait_for(pid);
    if (status < 0) {
        o.end = Opening::End::not_waited;
        o.reason = reason(errno);
    } else if (WIFSIGNALED(status)) {
        o.end = Opening::End::signalled;
        o.status = WTERMSIG(status);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        o.end = Opening::End::exited;
        o.status = WEXITSTATUS(status);
    }
    return o;
}

}  // namespace platform::os
