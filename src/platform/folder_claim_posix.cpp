// Linux: the claim is an flock on the working folder or on its log. The
// benchmark runs inherit its descriptor, so that the claim lasts as long as
// anything of the series, even past a death of ours by SIGKILL. OS calls
// only; the reports are in folder_claim.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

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

namespace {

std::string link_target(const std::string& link) {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return target;
}

// Every process of ours whose descriptors /proc shows, with an open
// description of the file `wanted` (the flock sits on such a description).
template <typename Found>
void each_process_holding(const struct stat& wanted, Found found) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const std::string fds = "/proc/" + std::string(name) + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (dir == nullptr) continue;  // gone, or not ours to see
        bool holds = false;
        while (const dirent* fd = ::readdir(dir)) {
            struct stat info {};
            if (fd->d_name[0] == '.' || ::stat((fds + "/" + fd->d_name).c_str(), &info) != 0) continue;
            holds = holds || (info.st_dev == wanted.st_dev && info.st_ino == wanted.st_ino);
        }
        ::closedir(dir);
        if (holds) found(std::string(name));
    }
    ::closedir(proc);
}

}  // namespace

std::vector<Holder> claim_holders(const std::string& path) {
    std::vector<Holder> holders;
    struct stat wanted {};
    if (::stat(path.empty() ? "." : path.c_str(), &wanted) != 0) return holders;
    const std::string self = link_target("/proc/self/exe");
    const auto self_pid = std::to_string(::getpid());
    each_process_holding(wanted, [&](const std::string& pid) {
        if (pid == self_pid) return;
        const std::string program = link_target("/proc/" + pid + "/exe");
        const auto slash = program.rfind('/');
        holders.push_back({std::stoul(pid), slash == std::string::npos ? program : program.substr(slash + 1),
                           !program.empty() && program == self});
    });
    return holders;
}

}  // namespace platform::os
