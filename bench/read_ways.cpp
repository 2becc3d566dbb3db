// The ways to read a cached file on several threads, side by side: copied
// out with pread, or mapped in windows of a given size (each unmapped once
// its pieces are done), or mapped whole with each piece's pages dropped
// once it is done, alone or in batches of a given size (one system call
// and one flush of the address caches a batch). Threads take 2 MiB pieces
// in turn, as the scan does, and fold their bytes together (XOR of 8-byte
// words), which costs less than any scan: what is left is what reading
// costs. With --scan they run the scan's kernel over them instead, which
// is what the program pays for reading and looking together.
// Prints one line a way, window or batch and thread count: best wall time
// of the rounds, its rate, the CPU time of that round, and the most of the
// file mapped in at once (what a mapping adds to the peak memory). Each
// round reads the file for the first time since it was cached, which costs
// more than reading it again (the system then moves its pages up its lists
// of recently used ones).
// Usage: read_ways FILE [ROUNDS] [--scan]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scan/scan_kernel.h"

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::size_t piece = 2 * mib;
// A full piece takes 16 preads of this size; being a multiple of 8, it keeps the words that fold
// sees the same as in a mapping.
constexpr std::size_t step = std::size_t{64} << 10;

enum class Way { pread, windows, populated_windows, whole_dropped, batched_drops };

const char* name_of(Way way) {
    switch (way) {
        case Way::pread:
            return "pread 64 KiB";
        case Way::windows:
            return "mmap windows";
        case Way::populated_windows:
            return "mmap windows, populated";
        case Way::whole_dropped:
            return "mmap whole, pieces dropped";
        case Way::batched_drops:
            return "mmap whole, drops batched";
    }
    return "";
}

// perror prints errno, so call this straight after the call that failed.
[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::exit(2);
}

bool scan_them = false;

// The scan's kernel over the bytes, from stop to stop: the line ends it
// counts.
std::uint64_t scan_through(const char* p, std::size_t n) {
    static const scan::kernels::Kernel kernel = scan::kernels::fastest_kernel();
    const std::string_view bytes(p, n);
    std::uint64_t line_ends = 0;
    for (std::size_t at = 0; at < n;) {
        const scan::kernels::Stop stop = kernel(bytes, at);
        line_ends += stop.line_ends;
        at = stop.at + 1;
    }
    return line_ends;
}

// Every offset handed in is a multiple of 8, so the fold is the same
// whichever way the bytes came.
std::uint64_t fold(const char* p, std::size_t n) {
    if (scan_them) return scan_through(p, n);
    std::uint64_t sum = 0;
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + at, 8);
        sum ^= word;
    }
    for (; at < n; ++at) sum ^= static_cast<unsigned char>(p[at]);
    return sum;
}

// The bytes of the file mapped in now, and the most at any time.
class Mapped {
public:
    void add(std::size_t bytes) {
        const std::size_t now = now_ += bytes;
        for (std::size_t most = most_.load(); now > most && !most_.compare_exchange_weak(most, now);) {
        }
    }
    void drop(std::size_t bytes) { now_ -= bytes; }
    std::size_t most() const { return most_.load(); }

private:
    std::atomic<std::size_t> now_{0};
    std::atomic<std::size_t> most_{0};
};

// Windows of the file, each mapped by the first thread that needs it and
// unmapped by the one that ends its last piece.
class Windows {
public:
    Windows(int fd, std::size_t size, std::size_t window, bool populate, Mapped& mapped)
        : fd_(fd),
          size_(size),
          window_(window),
          populate_(populate),
          mapped_(mapped),
          slots_((size + window - 1) / window) {}

    const char* piece_at(std::size_t offset) {
        Slot& slot = slots_[offset / window_];
        const std::lock_guard lock(slot.mutex);
        if (slot.base == nullptr) {
            const std::size_t start = offset / window_ * window_;
            slot.length = std::min(window_, size_ - start);
            slot.left = (slot.length + piece - 1) / piece;
            void* base = ::mmap(nullptr, slot.length, PROT_READ, MAP_SHARED | (populate_ ? MAP_POPULATE : 0), fd_,
                                static_cast<off_t>(start));
            if (base == MAP_FAILED) die("mmap");
            slot.base = static_cast<char*>(base);
            mapped_.add(slot.length);
        }
        return slot.base + offset % window_;
    }

    void done(std::size_t offset) {
        Slot& slot = slots_[offset / window_];
        const std::lock_guard lock(slot.mutex);
        if (--slot.left != 0) return;
        (void)::munmap(slot.base, slot.length);
        mapped_.drop(slot.length);
    }

private:
    struct Slot {
        std::mutex mutex;
        char* base = nullptr;
        std::size_t length = 0;
        std::size_t left = 0;
    };
    int fd_;
    std::size_t size_;
    std::size_t window_;
    bool populate_;
    Mapped& mapped_;
    std::vector<Slot> slots_;
};

// Pieces of a whole mapping whose pages go once they are done, a batch of
// at least `batch` bytes in one call (process_madvise, Linux 5.10 on; on
// older systems a call for each piece).
class Drops {
public:
    Drops(std::size_t batch, Mapped& mapped)
        : batch_(batch), mapped_(mapped), pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0))) {}
    ~Drops() {
        if (pidfd_ >= 0) (void)::close(pidfd_);
    }
    Drops(const Drops&) = delete;
    Drops& operator=(const Drops&) = delete;

    void done(char* at, std::size_t length) {
        std::vector<iovec> batch;
        {
            const std::lock_guard lock(mutex_);
            pending_.push_back({at, length});
            pending_bytes_ += length;
            if (pending_bytes_ < batch_) return;
            batch.swap(pending_);
            pending_bytes_ = 0;
        }
        drop(batch);
    }

    void flush() {
        drop(pending_);
        pending_.clear();
        pending_bytes_ = 0;
    }

private:
    void drop(const std::vector<iovec>& ranges) {
        if (ranges.empty()) return;
        std::size_t bytes = 0;
        for (const iovec& range : ranges) bytes += range.iov_len;
        const bool at_once = pidfd_ >= 0 && ::syscall(SYS_process_madvise, pidfd_, ranges.data(), ranges.size(),
                                                      MADV_DONTNEED, 0) == static_cast<long>(bytes);
        if (!at_once)
            for (const iovec& range : ranges) (void)::madvise(range.iov_base, range.iov_len, MADV_DONTNEED);
        mapped_.drop(bytes);
    }

    std::size_t batch_;
    Mapped& mapped_;
    int pidfd_;
    std::mutex mutex_;
    std::vector<iovec> pending_;
    std::size_t pending_bytes_ = 0;
};

// User and system time of all the process's threads; page faults and pread's copying show up in
// the system part.
double cpu_seconds() {
    rusage usage{};
    (void)::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall;
    double cpu;
    std::uint64_t folded;
    std::size_t mapped_most;
};

Timing read_once(int fd, std::size_t size, Way way, std::size_t window, unsigned threads) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> folded{0};
    Mapped mapped;
    Windows windows(fd, size, window, way == Way::populated_windows, mapped);
    // Pieces dropped one at a time are a batch of one piece.
    Drops drops(way == Way::batched_drops ? window : 0, mapped);
    const bool whole_mapping = way == Way::whole_dropped || way == Way::batched_drops;
    char* whole = nullptr;
    const auto work = [&] {
        std::vector<char> buffer(way == Way::pread ? step : 0);
        std::uint64_t mine = 0;
        for (std::size_t at = next.fetch_add(piece); at < size; at = next.fetch_add(piece)) {
            const std::size_t length = std::min(piece, size - at);
            if (way == Way::pread) {
                for (std::size_t done = 0; done < length; done += step) {
                    const std::size_t n = std::min(step, length - done);
                    if (::pread(fd, buffer.data(), n, static_cast<off_t>(at + done)) != static_cast<ssize_t>(n))
                        die("pread");
                    mine ^= fold(buffer.data(), n);
                }
            } else if (whole_mapping) {
                mapped.add(length);
                mine ^= fold(whole + at, length);
                drops.done(whole + at, length);
            } else {
                mine ^= fold(windows.piece_at(at), length);
                windows.done(at);
            }
        }
        folded ^= mine;
    };
    std::latch go(1);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back([&] {
            go.wait();
            work();
        });
    const double cpu_before = cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    if (whole_mapping) {
        void* base = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED) die("mmap");
        whole = static_cast<char*>(base);
    }
    go.count_down();
    work();
    for (std::thread& helper : helpers) helper.join();
    drops.flush();
    if (whole != nullptr) (void)::munmap(whole, size);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), cpu_seconds() - cpu_before, folded.load(), mapped.most()};
}

// Asks the kernel to drop the file's cached pages, then reads it through once so that the timed
// passes find it cached. The last read may be short, so only a negative result is a failure.
void warm(int fd, std::size_t size) {
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    std::vector<char> buffer(8 * mib);
    for (std::size_t at = 0; at < size; at += buffer.size())
        if (::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(at)) < 0) die("pread");
}

// The windows, or batches, that a way is measured with.
std::vector<std::size_t> sizes_for(Way way, std::size_t size) {
    switch (way) {
        case Way::windows:
        case Way::populated_windows:
            return {4 * mib, 16 * mib, 64 * mib, size};
        case Way::batched_drops:
            return {2 * piece, 4 * piece, 8 * piece};
        case Way::pread:
        case Way::whole_dropped:
            break;
    }
    return {size};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    scan_them = std::erase(args, "--scan") > 0;
    if (args.empty() || args.size() > 2) {
        (void)std::fputs("usage: read_ways FILE [ROUNDS] [--scan]\n", stderr);
        return 2;
    }
    const int rounds = args.size() == 2 ? std::max(1, std::atoi(args[1].c_str())) : 5;
    const int fd = ::open(args[0].c_str(), O_RDONLY | O_CLOEXEC);
    struct stat facts {};
    if (fd < 0 || ::fstat(fd, &facts) != 0) die(args[0].c_str());
    const auto size = static_cast<std::size_t>(facts.st_size);
    std::printf("%-28s %8s %7s %9s %8s %9s %11s\n", "way", "window", "threads", "best ms", "GB/s", "CPU ms",
                "mapped MiB");
    std::uint64_t expected = 0;
    bool first = true;
    for (const Way way : {Way::pread, Way::windows, Way::populated_windows, Way::whole_dropped, Way::batched_drops}) {
        for (const std::size_t window : sizes_for(way, size)) {
            for (const unsigned threads : {1U, 2U, 4U, 6U, 8U, 12U}) {
                Timing best{1e9, 0, 0, 0};
                std::size_t mapped_most = 0;
                for (int r = 0; r < rounds; ++r) {
                    // As bench/compare times a run, and as the program reads
                    // a log just written: the first read since it was cached.
                    warm(fd, size);
                    const Timing t = read_once(fd, size, way, window, threads);
                    if (first) expected = t.folded;
                    first = false;
                    // The kernel's counts differ where a step splits a CR LF.
                    if (!scan_them && t.folded != expected) {
                        (void)std::fputs("read_ways: the ways disagree on the bytes\n", stderr);
                        return 1;
                    }
                    if (t.wall < best.wall) best = t;
                    mapped_most = std::max(mapped_most, t.mapped_most);
                }
                const std::string shown = window == size ? "whole" : std::to_string(window / mib) + " MiB";
                std::printf("%-28s %8s %7u %9.2f %8.2f %9.2f %11.1f\n", name_of(way), shown.c_str(), threads,
                            best.wall * 1e3, static_cast<double>(size) / best.wall / 1e9, best.cpu * 1e3,
                            static_cast<double>(mapped_most) / static_cast<double>(mib));
                (void)std::fflush(stdout);
            }
        }
    }
    (void)::close(fd);
    return 0;
}
