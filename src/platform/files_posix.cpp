// Linux: files by descriptor. OS calls only; what they mean, and every
// report, is in files.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files_os.h"
#include "platform/os_posix.h"

namespace platform::os {

// A socket or block device gives other with error left unset, just as a failed fstat gives other
// with it set, so look at error before trusting the kind.
Kind kind_of(File file, Error& error) {
    struct stat info {};
    if (::fstat(fd_of(file), &info) != 0) {
        error = reason(errno);
        return Kind::other;
    }
    if (S_ISREG(info.st_mode)) return Kind::disk;
    if (S_ISFIFO(info.st_mode)) return Kind::pipe;
    if (S_ISCHR(info.st_mode)) return Kind::character;
    if (S_ISDIR(info.st_mode)) return Kind::directory;
    return Kind::other;
}

Kind kind_at(const std::string& path) {
    struct stat info {};
    // Only ENOENT counts as missing: a path that leads through a regular file fails with ENOTDIR
    // and gives other.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Kind::missing : Kind::other;
    if (S_ISLNK(info.st_mode)) return Kind::link;
    if (S_ISREG(info.st_mode)) return Kind::disk;
    if (S_ISFIFO(info.st_mode)) return Kind::pipe;
    if (S_ISCHR(info.st_mode)) return Kind::character;
    if (S_ISDIR(info.st_mode)) return Kind::directory;
    return Kind::other;
}

std::string full_path_of(const std::string& path) {
    std::string folder;
    if (!path.empty() && path.front() == '/') return path;
    // A returned Error means failure, so this branch falls back to the bare name.
    if (current_directory(folder)) return path;
    // In /tmp, a.log becomes /tmp/a.log; in the root it becomes /a.log, not //a.log. Dots and
    // links in the name stay unresolved.
    return folder == "/" ? folder + path : folder + "/" + path;
}

Reason directory_reason() { return reason(EISDIR); }

File open_input(const std::string& path, Error& error) {
    // Opening a folder this way succeeds, so callers have to ask kind_of before they read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) error = reason(errno);
    return fd < 0 ? no_file : fd;
}

Error make_blocking(File file) {
    // Clears O_NONBLOCK; the access mode and close-on-exec are not touched by F_SETFL. Left
    // non-blocking, an empty pipe with a live writer would fail read_some with EAGAIN instead of
    // waiting.
    if (::fcntl(fd_of(file), F_SETFL, 0) != 0) return reason(errno);
    return std::nullopt;
}

std::uint64_t disk_size(File file) {
    struct stat info {};
    if (::fstat(fd_of(file), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

File open_parallel_reads(File /*file*/) { return no_file; }  // pread takes them side by side

std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::pread(fd_of(file), buffer, size, static_cast<off_t>(offset));
        // May be fewer bytes than asked for, so a caller that needs them all has to loop.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

std::size_t read_at_side_by_side(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    return read_at(file, offset, buffer, size, error);
}

Error seek(File file, std::uint64_t offset) {
    if (::lseek(fd_of(file), static_cast<off_t>(offset), SEEK_SET) < 0) return reason(errno);
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::read(fd_of(file), buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        // A signal before any byte arrived is no failure: read again. Otherwise 0 comes back as at
        // end of file, and only error tells the two apart.
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

Error close_file(File file) {
    // Linux has released the descriptor even on EINTR; a second close could hit one that another
    // thread has just opened.
    if (::close(fd_of(file)) != 0 && errno != EINTR) return reason(errno);
    return std::nullopt;
}

Error current_directory(std::string& path) {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return reason(errno);
        // ERANGE means the path did not fit: 4096 bytes grow to 8192, then 16384.
        buffer.resize(buffer.size() * 2);
    }
    path = buffer.data();
    return std::nullopt;
}

}  // namespace platform::os
