// Linux: the claim is an flock on the working directory, gone with the
// process. OS calls only; the report is in folder_claim.cpp.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_claim_os.h"
#include "platform/os_posix.h"

namespace platform::os {
namespace {

// The fd of the working directory, locked for as long as we run.
int claimed_directory = -1;

}  // namespace

Claim claim_directory(Error& error) {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder we can't open or a file system without locks: unguarded.
    if (fd < 0) return Claim::unguarded;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed_directory = fd;
        return Claim::held;
    }
    const int e = errno;
    (void)::close(fd);  // a descriptor only read: nothing to lose
    if (e != EWOULDBLOCK) return Claim::unguarded;
    error = reason(e);
    return Claim::taken;
}

}  // namespace platform::os
