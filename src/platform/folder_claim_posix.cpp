// Linux: the claim is an flock on the working folder or on its log. The
// benchmark runs inherit its descriptor, so that the claim lasts as long as
// anything of the series, even past a death of ours by SIGKILL. OS calls
// only; the reports are in folder_claim.cpp.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/folder_claim_os.h"
#include "platform/os_posix.h"

namespace platform::os {
namespace {

// The locked descriptor, held for as long as we run.
int claim = -1;

Claim lock(int fd, Error& error) {
    if (fd < 0) {
        error = reason(errno);
        return Claim::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claim = fd;
        return Claim::held;
    }
    const int e = errno;
    (void)::close(fd);  // a descriptor only read: nothing to lose
    error = reason(e);
    return e == EWOULDBLOCK ? Claim::taken : Claim::failed;
}

}  // namespace

Claim claim_directory(Error& error) { return lock(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), error); }

Claim claim_file(const std::string& path, Error& error) {
    // Read only, and never waiting for a writer of a FIFO.
    return lock(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), error);
}

int claim_descriptor() noexcept { return claim; }

}  // namespace platform::os
