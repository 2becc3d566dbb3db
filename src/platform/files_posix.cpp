// Linux: files by descriptor. OS calls only; what they mean, and every
// report, is in files.cpp.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files_os.h"
#include "platform/os_posix.h"

namespace platform::os {
namespace {

// A mapped file that shrinks under us, or a disk that fails while a page
// comes in, raises SIGBUS instead of a read error. That fault can't be put
// off like an interrupt, so this handler reports it itself, with text made
// ready beforehand, and ends the process.
std::array<char, 2048> bus_report{};
volatile std::sig_atomic_t bus_report_size = 0;
struct sigaction bus_previous {};

void on_bus_error(int /*signal*/) {
    (void)!::write(STDERR_FILENO, bus_report.data(), static_cast<std::size_t>(bus_report_size));
    ::_exit(1);
}

}  // namespace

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

Reason directory_reason() { return reason(EISDIR); }

File open_input(const std::string& path, Error& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) error = reason(errno);
    return fd < 0 ? no_file : fd;
}

Error make_blocking(File file) {
    if (::fcntl(fd_of(file), F_SETFL, 0) != 0) return reason(errno);
    return std::nullopt;
}

std::uint64_t disk_size(File file) {
    struct stat info {};
    if (::fstat(fd_of(file), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t read_at(File file, std::uint64_t offset, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::pread(fd_of(file), buffer, size, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

const char* map_view(File file, std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) return nullptr;
    // Not populated here: the scan's threads fault the pages in side by side.
    void* const p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd_of(file), 0);
    return p == MAP_FAILED ? nullptr : static_cast<const char*>(p);
}

void unmap_view(const char* view, std::uint64_t size) noexcept {
    // Fails only for a range that was never mapped.
    (void)::munmap(const_cast<char*>(view), static_cast<std::size_t>(size));
}

void let_go_of(const char* view, const char* begin, std::size_t size) noexcept {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto from = static_cast<std::size_t>(begin - view);
    // Whole pages inside the part only: the bytes on either side may still be read.
    const std::size_t first = (from + page - 1) / page * page;
    const std::size_t end = (from + size) / page * page;
    // The pages stay in the page cache; touched again, they come back.
    if (end > first) (void)::madvise(const_cast<char*>(view) + first, end - first, MADV_DONTNEED);
}

void guard_views(const std::string& report) {
    constexpr std::string_view fallback = "错误：读取结果日志失败：文件在读取时被截短或无法读出（SIGBUS）\n";
    const std::string_view text = report.size() <= bus_report.size() ? std::string_view(report) : fallback;
    std::copy(text.begin(), text.end(), bus_report.begin());
    bus_report_size = static_cast<std::sig_atomic_t>(text.size());
    struct sigaction action {};
    action.sa_handler = on_bus_error;
    sigemptyset(&action.sa_mask);
    // SIGBUS is a valid signal: this can't fail.
    (void)::sigaction(SIGBUS, &action, &bus_previous);
}

void unguard_views() noexcept { (void)::sigaction(SIGBUS, &bus_previous, nullptr); }

const char* const view_fault_name = "SIGBUS";

Error seek(File file, std::uint64_t offset) {
    if (::lseek(fd_of(file), static_cast<off_t>(offset), SEEK_SET) < 0) return reason(errno);
    return std::nullopt;
}

std::size_t read_some(File file, char* buffer, std::size_t size, Error& error) {
    while (true) {
        const ssize_t n = ::read(fd_of(file), buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            error = reason(errno);
            return 0;
        }
    }
}

Error close_file(File file) {
    if (::close(fd_of(file)) != 0 && errno != EINTR) return reason(errno);
    return std::nullopt;
}

Error current_directory(std::string& path) {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return reason(errno);
        buffer.resize(buffer.size() * 2);
    }
    path = buffer.data();
    return std::nullopt;
}

}  // namespace platform::os
