// Linux: a fresh file by O_EXCL, made durable by fsync, put in place by
// rename. OS calls only; what they mean, and every report, is in
// file_replacing.cpp.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_replacing_os.h"
#include "platform/os_posix.h"

namespace platform::os {

File create_new(const std::string& path, bool& exists, Error& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    exists = errno == EEXIST;
    error = reason(errno);
    return no_file;
}

Error write_all(File file, std::string_view data) { return write_fd(fd_of(file), data); }

Error flush_to_disk(File file) {
    if (::fsync(fd_of(file)) != 0) return reason(errno);
    return std::nullopt;
}

Error rename_replacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return reason(errno);
    return std::nullopt;
}

void remove_file(const std::string& path) noexcept {
    // Cleaning up after a failure that is reported instead.
    (void)::unlink(path.c_str());
}

bool unpredictable_bytes(unsigned char* bytes, std::size_t count) noexcept { return ::getentropy(bytes, count) == 0; }

std::uint64_t process_id() noexcept { return static_cast<std::uint64_t>(::getpid()); }

}  // namespace platform::os
